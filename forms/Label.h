#pragma once

#include <QFont>
#include <QString>

#include "basics/Colors.h"
#include "forms/WindowlessControl.h"

namespace forms {

// A label's BackStyle.
namespace backstyle {
constexpr int Transparent = 0;
constexpr int Opaque = 1;
}  // namespace backstyle

// A label: a line of text in one font and colour, sized to fit it while AutoSize is on,
// with a transparent background unless BackStyle is backstyle::Opaque.
class Label : public WindowlessControl {
public:
    explicit Label(Canvas* container);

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

    void Paint(QPainter& painter, const imaging::RenderContext& context) const override;

    // Text is laid out at 96 pixels per inch whatever the device, so that the screen, the
    // saved bitmap and the printed page agree to the pixel.
    static QFont LayoutFont(const QFont& font);

private:
    void Refit();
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
    bool autoSize_ = false;
    int backStyle_ = backstyle::Transparent;
    basics::OleColor foreColor_ = basics::Black;
    basics::OleColor backColor_ = basics::White;
};

}  // namespace forms
