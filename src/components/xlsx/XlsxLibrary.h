// What the .xlsx writer changes in libxlsxwriter's ways: its working files have no name, and its
// own English messages stay off standard error (the save reports the failure in Japanese).
#pragma once

namespace xlsx {

// The reason (an errno) the first write to one of libxlsxwriter's working files failed on this
// thread since the last call, or 0; the next call starts afresh.
int takeWorkFileError();

// While one lives, what libxlsxwriter prints to standard error ("[ERROR]...", "[WARNING]...") is
// dropped; whatever else is printed meanwhile, as by another thread, is printed when it goes.
class LibraryMessagesHeld {
public:
    LibraryMessagesHeld();
    ~LibraryMessagesHeld();
    LibraryMessagesHeld(const LibraryMessagesHeld&) = delete;
    LibraryMessagesHeld& operator=(const LibraryMessagesHeld&) = delete;

private:
    int m_saved = -1;    // standard error itself
    int m_captured = -1; // what is printed meanwhile
};

} // namespace xlsx
