#pragma once

#include <QJsonObject>
#include <QRectF>
#include <cstdint>

#include "design/ElementState.h"
#include "forms/ControlArray.h"
#include "forms/ImageControl.h"
#include "imaging/Picture.h"

namespace design {

class Document;
class FileWriter;
class FileReader;
struct PictureKind;

// A picture element as a value. The picture keeps the bytes of the file it came from.
struct PictureItem {
    using Kind = PictureKind;
    int16_t index = 0;
    imaging::Picture picture;
    QRectF frame;  // twips
    bool stretch = false;
    bool visible = true;
    bool operator==(const PictureItem& other) const;
};

// The home of the picture element in the design: its control array, its counters, its value
// and its file form. The commands on it are elements::PictureElements.
struct PictureKind {
    using Item = PictureItem;
    using Control = forms::ImageControl;
    static constexpr const char* Noun = "picture";
    static constexpr int FirstFileVersion = 1;
    static constexpr const char* NextKey = "nextPicture";
    static constexpr const char* CurrentKey = "currentPicture";
    static constexpr int16_t ElementState::*Next = &ElementState::NextImageIndex;
    static constexpr int16_t ElementState::*Selected = &ElementState::SelectedImage;

    static forms::ControlArray<Control>& Elements(Document& document);
    static const forms::ControlArray<Control>& Elements(const Document& document);
    static Item ValueOf(const Control& control);
    static void Update(Control& control, const Item& item);

    static int FileVersion(const Item& item);
    static void Write(FileWriter& w, int depth, const Item& item);
    static Item Read(FileReader& r, const QJsonObject& e, int version);
};

// Two pictures are the same when they hold the same file, or failing a file, the same
// pixels.
bool SamePicture(const imaging::Picture& a, const imaging::Picture& b);

}  // namespace design
