// Notices from other threads as queued calls on the user-interface thread's event loop.
#pragma once

#include "platform/wave_out.h"

#include <QObject>

class TQtNoticeQueue final : public TNoticeQueue {
public:
    void Post(std::function<void()> notice) override;
    void Deliver() override;

private:
    // Lives on the user-interface thread; posted calls still queued go with it.
    QObject Receiver;
};
