#pragma once

#include <QObject>
#include <QSharedMemory>
#include <QString>

#include <memory>

// Single-instance guard: the first running instance of a user holds a one-byte shared memory
// segment whose key is that user's (Platform::instanceGuardKey()).
class Xr9A1 : public QObject
{
    Q_OBJECT

public:
    explicit Xr9A1(QObject *parent = nullptr);
    ~Xr9A1() override;

    bool isAlreadyRunning();

private:
    QString key;
    std::unique_ptr<QSharedMemory> sharedMemory;
};
