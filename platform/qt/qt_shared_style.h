// One proxy style for every widget that needs it: a style sheet or a style per widget would
// cost each start a style of its own per widget.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>

// The one TStyle over the application's style, kept by the application so that it outlives
// every widget that uses it.
template <typename TStyle> QStyle* SharedProxyStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new TStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(qApp);
    }
    return style;
}
