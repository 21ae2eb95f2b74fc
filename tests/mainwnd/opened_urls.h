#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Pages and web addresses the program hands to the desktop.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};
