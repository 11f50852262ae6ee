#pragma once
// A plain X window of another client that takes the keyboard focus while it
// lives, as a window of another program would.

namespace editortest {

class OtherWindow {
public:
    OtherWindow();
    ~OtherWindow();
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;

    // False when the X server could not be reached.
    bool IsOpen() const { return m_display != nullptr; }

private:
    void* m_display = nullptr;
    unsigned long m_window = 0;
};

}  // namespace editortest
