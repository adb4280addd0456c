// The mouse cursor over the program's windows.
#pragma once

enum class TCursor { Arrow, Busy, Target };

class TCursors {
public:
    virtual ~TCursors() = default;
    virtual void SetCursor(TCursor cursor) = 0;
};

// The busy cursor for as long as it lives; the arrow again on every way out.
class TBusyCursor {
public:
    explicit TBusyCursor(TCursors& cursors) : Cursors(cursors) { Cursors.SetCursor(TCursor::Busy); }
    ~TBusyCursor() { Cursors.SetCursor(TCursor::Arrow); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    TCursors& Cursors;
};
