#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

#include "design/Document.h"

namespace design {

// A copy of the design being edited, kept in a file so that a crash loses at most the last
// couple of seconds of work. Changes are written at most once per interval: the first change
// after a write starts the interval, and the design as it stands when the interval ends is
// written, atomically, through the design file. An empty design has nothing worth keeping,
// so it removes the file instead.
class RecoveryFile : public QObject {
    Q_OBJECT
public:
    RecoveryFile(const Document& document, QString fileName, QObject* parent = nullptr);

    // recovery.orbl in the user's application data folder.
    static QString DefaultFileName();

    static constexpr int IntervalMs = 2000;

    const QString& FileName() const { return fileName_; }
    bool Exists() const;

    // The design changed: write it when the running interval ends, or start one.
    void Schedule();
    bool Pending() const { return timer_.isActive(); }

    // Writes the design now, unless the file already holds exactly this design. A failure
    // is not the user's concern at that moment: it is logged and the next change tries again.
    void Write();

    // Stops any pending write and removes the file.
    void Discard();

    // The design kept in the file; a RuntimeError naming the file and the cause when it
    // cannot be read.
    DesignData Read() const;

    // The file holds this design (just read from it): no need to write it again.
    void Holds(const DesignData& design) { written_ = design; }

    // Files written since this object was made.
    int Writes() const { return writes_; }

private:
    const Document& doc_;
    QString fileName_;
    QTimer timer_;
    std::optional<DesignData> written_;
    int writes_ = 0;
};

}  // namespace design
