#pragma once

#include <QObject>
#include <QSharedMemory>

// Single-instance guard: the first running instance holds a one-byte shared memory segment.
class Xr9A1 : public QObject
{
    Q_OBJECT

public:
    explicit Xr9A1(QObject *parent = nullptr);
    ~Xr9A1() override;

    bool isAlreadyRunning();

private:
    QSharedMemory sharedMemory;
};
