#pragma once

#include <QString>
#include <stdexcept>

namespace basics {

// The run time's error numbers that callers test for or that a person may look up.
namespace err {
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int FileNotFound = 53;
constexpr int PathFileAccess = 75;
constexpr int InvalidFileFormat = 321;
constexpr int ControlArrayElementMissing = 340;
constexpr int ObjectAlreadyLoaded = 360;
constexpr int CannotUnloadDesignTimeControl = 362;
constexpr int InvalidPropertyValue = 380;
constexpr int InvalidPicture = 481;
constexpr int CancelSelected = 32755;
}  // namespace err

// One error type for the whole run time: a number that code can test and a description
// that a person can act on (it names the file and the cause where there is one).
class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int number, const QString& description)
        : std::runtime_error(description.toStdString()),
          number_(number),
          description_(description) {}

    int Number() const { return number_; }
    const QString& Description() const { return description_; }

private:
    int number_;
    QString description_;
};

}  // namespace basics
