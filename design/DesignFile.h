#pragma once

#include <QByteArray>
#include <QString>

#include "design/Document.h"
#include "surface/SurfaceGeometry.h"

namespace design {

// A design kept in a file: versioned JSON in UTF-8, pictures embedded as the bytes of the
// files they came from. docs/design-file.md describes the format.
inline const QString DesignFileDescription = QStringLiteral("Quennard Orbelline Design");
inline const QString DesignFileSuffix = QStringLiteral("orbl");
// The file dialogs' filter for design files alone.
inline const QString DesignFileFilter = DesignFileDescription + QStringLiteral(" (*.") +
                                        DesignFileSuffix + QStringLiteral(")|*.") +
                                        DesignFileSuffix;

// The largest design file that is read at all.
constexpr qint64 MaxDesignFileBytes = qint64(1) << 30;

// The newest version read. A design is written as the oldest version that holds it: version 1
// unless it uses something only a later version knows (a turned or arched caption 2, a track
// list 3, a case piece's format 4, a run of discs 5); the highest of them.
constexpr int DesignFileVersion = 5;
constexpr int PlainDesignFileVersion = 1;
constexpr int PieceDesignFileVersion = 4;
constexpr int RunDesignFileVersion = 5;

// Limits on what a file may hold; anything beyond them is refused as a whole. They lie
// above anything the program makes: the inline editor takes at most 32767 characters, the
// font dialog sizes up to 512 points, element indices stop at 32766.
constexpr int MaxCaptionLength = 32767;        // UTF-16 code units
constexpr int MaxFontFamilyLength = 256;       // UTF-16 code units
constexpr double MaxFontSize = 2048;           // points; the size must be above 0
constexpr double MaxFrameTwips = 100'000'000;  // |left|, |top|, width and height
constexpr int MaxElementIndex = 32766;
constexpr int MaxCounter = 32767;
// An arch's radius and its letter spacing, in twips: up to three times the surface's width
// either way (a radius above 0), far beyond any ring a label holds.
constexpr double MaxShapeTwips = 3 * surface::SurfaceWidthTwips;
// A run's data file path and its list of records, in UTF-16 code units.
constexpr int MaxDataFilePathLength = 4096;
constexpr int MaxRecordListLength = 4096;

// The file's bytes for a design. `folder` is the folder of the file the bytes go to: a run's
// data file in it or below is written relative to it, any other absolute. Without a folder
// the path is written as the design holds it.
QByteArray SerializeDesign(const DesignData& design, const QString& folder = QString());

// A design from a file's bytes. Anything wrong (truncated, malformed, another version,
// wrongly typed, oversized, a picture that cannot be read) raises a basics::RuntimeError
// whose description names `nameForMessages` and the cause. Nothing is half-built: the
// caller gets a whole design or an error. A run's relative data file path is taken from
// `folder`, the folder of the file the bytes come from (kept as written without one).
DesignData ParseDesign(const QByteArray& bytes, const QString& nameForMessages,
                       const QString& folder = QString());

// The same on a file, read without blocking on anything that is not a regular file.
DesignData ReadDesignFile(const QString& fileName);

// Writes atomically (QSaveFile): on failure an existing file is left as it was, and the
// error names the file and the cause.
void WriteDesignFile(const QString& fileName, const DesignData& design);

}  // namespace design
