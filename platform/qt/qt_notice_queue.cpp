/*
 * Queues each notice as an event for Receiver, which the event loop or an early Deliver runs.
 */
#include "platform/qt/qt_notice_queue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

void TQtNoticeQueue::Post(std::function<void()> notice) {
    QMetaObject::invokeMethod(&Receiver, std::move(notice), Qt::QueuedConnection);
}

void TQtNoticeQueue::Deliver() {
    QCoreApplication::sendPostedEvents(&Receiver, QEvent::MetaCall);
}
