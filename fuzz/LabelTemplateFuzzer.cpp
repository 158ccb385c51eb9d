// libFuzzer target for the label template reader. Whatever the bytes, the reader gives disc
// sheets that print (every label wholly on the paper, every length finite, the hole inside
// the disc, names unique, each stock found by its own part number, a bleed in range and a
// printed shape within the label's box and bleed and outside its hole less the bleed), case
// stock of a piece's size that prints likewise (its fold lines finite, its corners within
// its label) and
// fault lines of one line each that name the file; read as a paper list, the same bytes
// give papers of sane sizes only.

#include <QByteArray>
#include <QLineF>
#include <QPainterPath>
#include <QSet>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "output/LabelTemplates.h"
#include "output/SheetPrinter.h"

namespace {

const QString Name = QStringLiteral("fuzz.template");
// As far beyond an edge as the reader lets a label go (templates round their inches).
constexpr double Tolerance = 0.05 + 1e-9;

[[noreturn]] void Fault(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "label template fuzzer: %s\n%s\n", what, qPrintable(detail));
    std::abort();
}

bool Finite(double v) {
    return std::isfinite(v);
}

bool SanePaper(const QSizeF& mm) {
    return Finite(mm.width()) && Finite(mm.height()) && mm.width() >= 10 && mm.width() <= 2000 &&
           mm.height() >= 10 && mm.height() <= 2000;
}

void CheckLine(const QString& line) {
    if (!line.startsWith(Name + QLatin1Char(':')))
        Fault("a fault line does not name the file", line);
    for (QChar c : line)
        if (c.category() == QChar::Other_Control)
            Fault("a fault line holds a control character", line);
}

// Case stock: a rectangle of a piece's size, on the paper, printed within it and its bleed.
void CheckCaseStock(const output::SheetLayout& l) {
    const QSizeF box = l.labelMm;
    if (!Finite(box.width()) || !Finite(box.height()) || !output::LabelFitsAPiece(box))
        Fault("case stock of no piece's size", l.name);
    if (!Finite(l.cornerMm) || l.cornerMm < 0 ||
        l.cornerMm > std::min(box.width(), box.height()) / 2)
        Fault("case stock's corners are impossible", l.name);
    for (const QLineF& line : l.foldLinesMm)
        if (!Finite(line.x1()) || !Finite(line.y1()) || !Finite(line.x2()) || !Finite(line.y2()))
            Fault("a fold line that is no line", l.name);
    const double bleed = output::SheetBleedMm(l);
    if (!(bleed >= 0 && bleed <= output::MaxBleedMm && (!l.wasteMm || bleed <= *l.wasteMm)))
        Fault("a bleed out of range", l.name);
    const QRectF shape = output::InkShape(l, {}).boundingRect();
    if (shape.isEmpty() || shape.width() > box.width() + 2 * bleed + 1e-6 ||
        shape.height() > box.height() + 2 * bleed + 1e-6)
        Fault("case stock prints beyond its label and bleed", l.name);
}

void CheckLayout(const output::SheetLayout& l, const output::LabelTemplateSet& set) {
    using output::LabelKind;
    const bool caseStock = l.IsCaseStock();
    if ((l.kind != LabelKind::Disc && !caseStock) || l.cropMarks)
        Fault("a template gave no plain disc sheet nor case stock", l.name);
    if (l.brand.isEmpty() || l.part.isEmpty()) Fault("a sheet without brand or part", l.name);
    if (!SanePaper(l.paperMm)) Fault("a sheet's paper is not of a sane size", l.name);
    if (l.Positions() < 1 || l.Positions() > 500)
        Fault("a sheet without labels or with too many", l.name);
    if (caseStock) {
        CheckCaseStock(l);
        for (const QPointF& c : l.centresMm)
            if (!Finite(c.x()) || !Finite(c.y()) || c.x() - l.labelMm.width() / 2 < -Tolerance ||
                c.y() - l.labelMm.height() / 2 < -Tolerance ||
                c.x() + l.labelMm.width() / 2 > l.paperMm.width() + Tolerance ||
                c.y() + l.labelMm.height() / 2 > l.paperMm.height() + Tolerance)
                Fault("a label lies off the paper", l.name);
        if (!output::MatchesSearch(l, l.part))
            Fault("a stock is not found by its own part", l.name);
        return;
    }
    if (!Finite(l.diameterMm) || !Finite(l.holeMm) || !(l.diameterMm > 0) || l.holeMm < 0 ||
        l.holeMm >= l.diameterMm)
        Fault("a disc or its hole is impossible", l.name);
    QSizeF box(l.diameterMm, l.diameterMm);
    if (!l.clipMm.isEmpty()) {
        box = l.clipMm;
        if (!Finite(box.width()) || !Finite(box.height()) ||
            std::min(box.width(), box.height()) <= l.holeMm)
            Fault("a cut disc leaves nothing around its hole", l.name);
    }
    for (const QPointF& c : l.centresMm)
        if (!Finite(c.x()) || !Finite(c.y()) || c.x() - box.width() / 2 < -Tolerance ||
            c.y() - box.height() / 2 < -Tolerance ||
            c.x() + box.width() / 2 > l.paperMm.width() + Tolerance ||
            c.y() + box.height() / 2 > l.paperMm.height() + Tolerance)
            Fault("a label lies off the paper", l.name);
    for (QChar c : l.name)
        if (c.category() == QChar::Other_Control) Fault("a name holds a control character", l.name);
    if (!l.equivalentOf.isEmpty()) {
        bool found = false;
        for (const output::SheetLayout& other : set.layouts)
            found |= other.brand == l.brand && other.part == l.equivalentOf &&
                     other.equivalentOf.isEmpty();
        if (!found) Fault("an alias names a stock that was not read", l.name);
    }
    if (!output::MatchesSearch(l, l.part)) Fault("a stock is not found by its own part", l.name);
    const double bleed = output::SheetBleedMm(l);
    if (!(bleed >= 0 && bleed <= output::MaxDiscBleedMm && (!l.wasteMm || bleed <= *l.wasteMm)))
        Fault("a bleed out of range", l.name);
    // Where ink goes, against the label's box and hole and the bleed: the curves of the
    // shape may stray from its circles by a ten-millionth of their size.
    const QPainterPath ink = output::InkShape(l, {});
    const QRectF shape = ink.boundingRect();
    const double slack = 1e-6 + 1e-7 * l.diameterMm;
    if (shape.isEmpty() ||
        shape.width() > std::min(box.width(), l.diameterMm) + 2 * bleed + 2 * slack ||
        shape.height() > std::min(box.height(), l.diameterMm) + 2 * bleed + 2 * slack)
        Fault("a label prints beyond its box and bleed", l.name);
    const double holeInk = l.holeMm / 2 - bleed - slack;
    for (int i = 0; holeInk > 0 && i < 8; ++i) {
        // Eight directions, none along the axes, where the circles' pieces meet.
        const double angle = (i + 0.3) * 0.785398163397448;
        if (ink.contains(QPointF(std::cos(angle), std::sin(angle)) * holeInk * 0.999))
            Fault("a label prints into its hole beyond the bleed", l.name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    output::BuiltInPaperSizes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    output::PaperSizes papers = output::BuiltInPaperSizes();
    QStringList paperFaults;
    output::ParsePaperSizes(bytes, Name, papers, paperFaults);
    for (const QString& line : paperFaults) CheckLine(line);
    for (const output::PaperSize& p : papers)
        if (!SanePaper(p.mm)) Fault("a paper of an impossible size was read", p.name);

    const output::LabelTemplateSet set = output::ParseLabelTemplates(bytes, Name, papers);
    for (const QString& line : set.faults) CheckLine(line);
    QSet<QString> names, stock;
    for (const output::SheetLayout& l : set.layouts) {
        CheckLayout(l, set);
        if (names.contains(l.name)) Fault("two sheets of one name", l.name);
        names.insert(l.name);
        const QString key = l.brand + QChar(0) + l.part;
        if (stock.contains(key)) Fault("one brand and part read twice", l.name);
        stock.insert(key);
    }
    // Whatever the names, looking one up answers without a fault.
    if (!set.layouts.isEmpty())
        output::ResolveSheetLayout(set.layouts, set.layouts.first().part, nullptr);
    return 0;
}
