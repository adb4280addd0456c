// The mouse cursor over the program's windows.
#pragma once

enum class TCursor { Arrow, Busy, Target };

class TCursors {
public:
    virtual ~TCursors() = default;
    virtual void SetCursor(TCursor cursor) = 0;
};
