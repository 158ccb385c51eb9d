#pragma once

#include <cstdint>

// The indices that every element routine shares: the slot the next insert fills and the
// element that the pop-up menus, the inline editor and the resize handles act on.
struct ElementState {
    int16_t NextLabelIndex = 0;
    int16_t NextImageIndex = 0;
    int16_t SelectedLabel = 0;
    int16_t SelectedImage = 0;
    int16_t NextTrackListIndex = 0;
    int16_t SelectedTrackList = 0;
    bool operator==(const ElementState&) const = default;
};
