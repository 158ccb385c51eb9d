#pragma once

#include <functional>

// The window's `Saved`: a plain Boolean to the commands that set and test it. Setting it True
// (a save that wrote a file) also tells whoever listens, so that the undo history can mark
// the design as it stands now as the saved one.
class SavedFlag {
public:
    SavedFlag() = default;
    SavedFlag(const SavedFlag&) = delete;
    SavedFlag& operator=(const SavedFlag&) = delete;

    SavedFlag& operator=(bool value) {
        value_ = value;
        if (value && Marked) Marked();
        return *this;
    }
    operator bool() const { return value_; }

    // Sets the value without telling anyone: for the history itself, when an undo or redo
    // comes back to the saved design or leaves it.
    void SetQuietly(bool value) { value_ = value; }

    std::function<void()> Marked;

private:
    bool value_ = false;
};
