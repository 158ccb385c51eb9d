#pragma once

#include <QFont>
#include <QStaticText>
#include <QString>
#include <memory>

#include "basics/Colors.h"
#include "forms/WindowlessControl.h"
#include "imaging/ShapedText.h"

namespace forms {

// A label's BackStyle.
namespace backstyle {
constexpr int Transparent = 0;
constexpr int Opaque = 1;
}  // namespace backstyle

// A label: a line of text in one font and colour, sized to fit it while AutoSize is on,
// with a transparent background unless BackStyle is backstyle::Opaque.
//
// Its caption may be shaped: turned about the middle of its frame, or arched around the
// container's arc centre. The frame stays the straight caption's (AutoSize fits it as
// always); an arched caption is placed by its shape alone, and is drawn, hit and repainted
// where its glyphs are.
class Label : public WindowlessControl {
public:
    explicit Label(Canvas* container);
    ~Label() override;

    std::unique_ptr<WindowlessControl> CloneAs(int16_t index) const override;

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);

    int BackStyle() const { return backStyle_; }
    void SetBackStyle(int style);

    // Font properties; each refits the frame while AutoSize is on.
    const QFont& Font() const { return font_; }
    void SetFont(const QFont& font);
    QString FontName() const { return font_.family(); }
    double FontSize() const { return font_.pointSizeF(); }
    bool FontBold() const { return font_.bold(); }
    bool FontItalic() const { return font_.italic(); }
    bool FontStrikethru() const { return font_.strikeOut(); }
    bool FontUnderline() const { return font_.underline(); }
    void SetFontName(const QString& name);
    void SetFontSize(double points);
    void SetFontBold(bool on);
    void SetFontItalic(bool on);
    void SetFontStrikethru(bool on);
    void SetFontUnderline(bool on);

    basics::OleColor ForeColor() const { return foreColor_; }
    void SetForeColor(basics::OleColor color);
    basics::OleColor BackColor() const { return backColor_; }
    void SetBackColor(basics::OleColor color);

    // The caption's shape, its radius and spacing in twips like the frame. Setting one keeps
    // only what its kind uses (see CanonicalShape).
    const imaging::TextShape& Shape() const { return shape_; }
    void SetShape(const imaging::TextShape& shape);
    // Whether the caption is drawn other than straight: turned by other than whole turns, or
    // arched.
    bool IsShaped() const { return shaped_ && !shaped_->IsStraight(); }
    // The caption as drawn, for a shaped one; null for a straight one.
    const imaging::ShapedText* Shaped() const { return IsShaped() ? shaped_.get() : nullptr; }
    // The middle of the drawn caption, in the container's pixels: the frame's centre for
    // straight and turned captions; for arched ones the middle of the band the letters stand
    // in, at their angle.
    QPointF CaptionMiddle() const;

    // A shape as a label keeps it, so that a value read from a file and the same value set
    // on a label compare equal: a straight shape holds nothing, a turned one its angle alone;
    // angles wrapped to 0..360, numbers that are not finite made 0 (the radius one pixel),
    // no negative zeros.
    static imaging::TextShape CanonicalShape(const imaging::TextShape& shape);

    void Paint(QPainter& painter, const imaging::RenderContext& context) const override;
    QRectF PaintRect() const override;
    bool HitTest(const QPointF& pixel) const override;
    QString ToolTip() const override;
    void ArcCentreChanged() override;

    // Text is laid out at 96 pixels per inch whatever the device, so that the screen, the
    // saved bitmap and the printed page agree to the pixel.
    static QFont LayoutFont(const QFont& font);

protected:
    void FrameChanged() override;

private:
    void Refit();
    // Lays the caption out again for its shape (text or font changed), or drops the layout
    // when the caption is straight.
    void Reshape();
    void Replace();
    template <class Edit>
    void EditFont(Edit edit) {
        QFont f = font_;
        edit(f);
        SetFont(f);
    }

    QString caption_;
    QFont font_;
    // The font as laid out and its ascent, kept with the font: painting needs both often.
    QFont layoutFont_ = LayoutFont(font_);
    double ascent_ = 0;
    // The caption laid out once for the screen, where a drag repaints it at every step: made
    // at the first screen paint after the caption or its font changed (the screen's thread
    // only).
    mutable QStaticText screenCaption_;
    mutable bool screenCaptionReady_ = false;
    bool autoSize_ = false;
    int backStyle_ = backstyle::Transparent;
    basics::OleColor foreColor_ = basics::Black;
    basics::OleColor backColor_ = basics::White;
    imaging::TextShape shape_;
    // The caption laid out for its shape while it has one; kept up to date on the thread
    // that owns the label, so that painting (on several threads for a large image) only reads.
    std::unique_ptr<imaging::ShapedText> shaped_;
};

}  // namespace forms
