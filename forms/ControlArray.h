#pragma once

#include <QString>
#include <map>
#include <memory>

#include "basics/RuntimeError.h"

namespace forms {

// A control array of windowless controls. Element 0 is the design-time template; Load
// creates element i as a hidden copy of it (settings and event bindings), Unload destroys
// it. Touching an element that is not loaded, or loading one that is, is an error.
template <class T>
class ControlArray {
public:
    ControlArray() = default;
    explicit ControlArray(std::unique_ptr<T> templ) { SetTemplate(std::move(templ)); }
    void SetTemplate(std::unique_ptr<T> templ) { elements_[0] = std::move(templ); }

    T& operator()(int index) const {
        auto it = elements_.find(index);
        if (it == elements_.end())
            throw basics::RuntimeError(
                basics::err::ControlArrayElementMissing,
                QStringLiteral("Control array element '%1' doesn't exist").arg(index));
        return *it->second;
    }

    bool IsLoaded(int index) const { return elements_.count(index) != 0; }

    T& Load(int index) {
        if (index < -32768 || index > 32767)
            throw basics::RuntimeError(basics::err::Overflow, QStringLiteral("Overflow"));
        if (IsLoaded(index))
            throw basics::RuntimeError(basics::err::ObjectAlreadyLoaded,
                                       QStringLiteral("Object already loaded"));
        std::unique_ptr<T> copy(
            static_cast<T*>(elements_.at(0)->CloneAs(int16_t(index)).release()));
        T& ref = *copy;
        elements_.emplace(index, std::move(copy));
        return ref;
    }

    void Unload(int index) {
        if (index == 0)
            throw basics::RuntimeError(
                basics::err::CannotUnloadDesignTimeControl,
                QStringLiteral("Can't unload controls created at design time"));
        if (elements_.erase(index) == 0)
            throw basics::RuntimeError(
                basics::err::ControlArrayElementMissing,
                QStringLiteral("Control array element '%1' doesn't exist").arg(index));
    }

    int LBound() const { return elements_.begin()->first; }
    int UBound() const { return elements_.rbegin()->first; }
    int Count() const { return int(elements_.size()); }

private:
    std::map<int, std::unique_ptr<T>> elements_;
};

}  // namespace forms
