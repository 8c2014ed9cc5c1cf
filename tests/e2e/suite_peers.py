"""What the end-to-end test checks the programs against: the database file read
with the sqlite3 shell, the query port seen from outside, and a serial line made
of two pseudo-terminals joined by the test. Standard library only."""

import json
import os
import select
import socket
import subprocess
import threading
import tty

QUERY_PORT = 1007
WIRE_ENCODING = "cp1252"


class Database:
    """The Employee database read as any other tool would, through the sqlite3 shell.

    The indexes are built with the programs' own collation, which the shell lacks:
    every read goes past them (NOT INDEXED) and filters in Python."""

    def __init__(self, path):
        self.path = path

    def rows(self, table, columns):
        select_list = ", ".join('"%s"' % c for c in columns)
        sql = 'SELECT %s FROM "%s" NOT INDEXED;' % (select_list, table)
        result = subprocess.run(["sqlite3", "-readonly", "-json", "-cmd", ".timeout 10000", self.path, sql],
                                capture_output=True, text=True)
        if result.returncode != 0:
            raise AssertionError("sqlite3 no pudo leer %s: %s" % (table, result.stderr.strip()))
        return json.loads(result.stdout) if result.stdout.strip() else []

    def rows_for(self, table, columns, num_con):
        return [r for r in self.rows(table, ["NumCon"] + list(columns)) if r["NumCon"] == num_con]


def listening_on(port, pid=None):
    """True while a socket listens on the port on this machine (from /proc/net/tcp);
    with pid, only a socket that process holds."""
    inodes = {inode for state, local, _, inode in _tcp_sockets() if state == "0A" and local == port}
    if pid is None or not inodes:
        return bool(inodes)
    held = _socket_inodes_of(pid)
    # A program started with file capabilities keeps its descriptors from its own
    # user; then any listener counts, as it did before the program was started.
    return bool(inodes & held) if held is not None else True


def established_to(port):
    """Remote ports of the connections established to the port on this machine."""
    return [peer for state, local, peer, _ in _tcp_sockets() if state == "01" and local == port]


def _socket_inodes_of(pid):
    """The sockets the process holds, or None when its descriptors cannot be read."""
    inodes = set()
    fd_dir = "/proc/%d/fd" % pid
    try:
        entries = os.listdir(fd_dir)
    except OSError:
        return None
    for fd in entries:
        try:
            target = os.readlink(os.path.join(fd_dir, fd))
        except OSError:
            continue
        if target.startswith("socket:["):
            inodes.add(target[len("socket:["):-1])
    return inodes


def _tcp_sockets():
    sockets = []
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(table) as f:
                next(f)
                for line in f:
                    fields = line.split()
                    local_port = int(fields[1].rsplit(":", 1)[1], 16)
                    remote_port = int(fields[2].rsplit(":", 1)[1], 16)
                    sockets.append((fields[3], local_port, remote_port, fields[9]))
        except OSError:
            pass
    return sockets


def ask_control_number(number, host="127.0.0.1", timeout=30.0):
    """Does what cliente does: connect, send the control number as bare text, read
    the answer that comes back, close."""
    with socket.create_connection((host, QUERY_PORT), timeout=timeout) as connection:
        connection.sendall(number.encode(WIRE_ENCODING))
        answer = connection.recv(4096)
        return answer


class SerialBridge:
    """Two pseudo-terminals, one for each end's serial port 1, joined by a relay
    that copies what each end writes to the other and keeps a copy of it."""

    def __init__(self):
        self._ends = []
        for _ in range(2):
            master, slave = os.openpty()
            # The test keeps each slave open too, so that a master never reads
            # end-of-file while a program has not opened its end yet.
            tty.setraw(slave)
            self._ends.append((master, slave, os.ttyname(slave)))
        self.sent = [bytearray(), bytearray()]  # what end 0 and end 1 wrote
        self._lock = threading.Lock()
        self._stop_r, self._stop_w = os.pipe()
        self._thread = threading.Thread(target=self._relay, daemon=True)
        self._thread.start()

    def device(self, end):
        return self._ends[end][2]

    def written_by(self, end):
        with self._lock:
            return bytes(self.sent[end])

    def forget(self):
        with self._lock:
            self.sent = [bytearray(), bytearray()]

    def _relay(self):
        masters = [self._ends[0][0], self._ends[1][0]]
        while True:
            readable, _, _ = select.select(masters + [self._stop_r], [], [])
            if self._stop_r in readable:
                return
            for index, master in enumerate(masters):
                if master not in readable:
                    continue
                try:
                    data = os.read(master, 4096)
                except OSError:
                    continue
                with self._lock:
                    self.sent[index] += data
                os.write(masters[1 - index], data)

    def close(self):
        os.write(self._stop_w, b"x")
        self._thread.join(timeout=5)
        for master, slave, _ in self._ends:
            os.close(master)
            os.close(slave)
