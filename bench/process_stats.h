// What /proc says of a process: its CPU time so far, its parent and its memory.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <unistd.h>

namespace qintar::bench {

// User and system CPU seconds of a process so far and its parent, from
// /proc/PID/stat; false when the process is gone.
inline bool ReadStat(qint64 pid, double& cpuSeconds, int& parent) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = f.readAll();
    const int close = line.lastIndexOf(')');  // the command name may hold spaces
    if (close < 0) return false;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 13) return false;
    parent = fields[1].toInt();
    cpuSeconds = (fields[11].toDouble() + fields[12].toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return true;
}

// User and system CPU seconds of a process so far; 0 when it is gone.
inline double CpuSeconds(qint64 pid) {
    double cpu = 0;
    int parent = 0;
    return ReadStat(pid, cpu, parent) ? cpu : 0;
}

// The kB line `key` of /proc/PID/`file` in MB; 0 when it is not there.
inline double MemoryMb(qint64 pid, const char* file, const QByteArray& key) {
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Resident memory.
inline double RssMb(qint64 pid) { return MemoryMb(pid, "status", "VmRSS:"); }
// Proportional memory: pages shared with other processes divided among them.
inline double PssMb(qint64 pid) { return MemoryMb(pid, "smaps_rollup", "Pss:"); }

}  // namespace qintar::bench
