#!/usr/bin/env python3
"""The video relay under abuse (a measurement, not a test).

usage: tools/video-relay/abuse_bench.py [BUILD_DIR] [SECONDS] [LOGINS] [--logins-only]

Starts build/bin/video-relay and two honest peers that log in, link and send
each other ten frames a second (15 kB each, both ways, every frame
acknowledged). First the honest link alone for SECONDS (default 20), then the
same while another process keeps up, all at once:
  - 1,000 idle connections that never log in, each from a loopback address
    of its own (127.1.x.y), opened again whenever the relay closes one;
  - 100 garbage-sending peers (127.2.0.x): 40 log in and hold a partial frame
    of 200 kB of a 256 kB message, 30 log in and flood requests for names
    that are not logged in, 30 send random bytes; each starts again when the
    relay closes it.
Prints, per phase, the honest frames' latency (send to receipt, median and
99th percentile, both directions), the relay's peak resident memory and its
CPU; how long five new logins during the abuse waited for their answer; and
the relay's resident memory once the abusers have gone.

Then LOGINS logins (default 100,000) under fresh names from four addresses
(127.3.0.1 to 127.3.0.4), 32 pairs at a time: B logs in, A logs in and asks
for B, A sends B one frame once the link is up, both go. Prints the relay's
resident memory and its log's size every tenth of the logins, and its
resident memory once they have gone. --logins-only runs this phase alone.
"""
import os
import random
import resource
import selectors
import socket
import statistics
import struct
import subprocess
import sys
import threading
import time

LOGIN, REQUEST, FRAME, ACK = 0x01, 0x02, 0x06, 0x07
STATE, SLOT = 0x81, 0x82
FRAME_BYTES = 15000


def message(kind, body=b""):
    return struct.pack(">IB", len(body) + 1, kind) + body


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def rss_kb(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


class Reader:
    def __init__(self):
        self.buf = b""

    def feed(self, data):
        self.buf += data
        out = []
        while len(self.buf) >= 4:
            n = struct.unpack(">I", self.buf[:4])[0]
            if len(self.buf) < 4 + n:
                break
            out.append((self.buf[4], self.buf[5:4 + n]))
            self.buf = self.buf[4 + n:]
        return out


def honest_phase(port, seconds):
    """Two peers linked both ways, ten frames a second each; latencies in ms."""
    peers = {}
    for name in ("honest-a", "honest-b"):
        s = socket.create_connection(("127.0.0.1", port))
        s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        s.sendall(message(LOGIN, bytes([3]) + name.encode()))
        peers[name] = [s, Reader()]
    peers["honest-a"][0].sendall(message(REQUEST, bytes([1]) + b"honest-b"))
    latencies = []
    sel = selectors.DefaultSelector()
    for name, (s, _) in peers.items():
        s.setblocking(False)
        sel.register(s, selectors.EVENT_READ, name)
    slots = {}  # name -> the slot its link is in
    start = time.monotonic()
    next_send = start
    pending = {name: b"" for name in peers}
    while time.monotonic() - start < seconds:
        now = time.monotonic()
        if now >= next_send and len(slots) == 2:
            next_send += 0.1
            for name, (s, _) in peers.items():
                stamp = struct.pack(">d", time.monotonic())
                pending[name] += message(FRAME, bytes([slots[name]]) + stamp + bytes(FRAME_BYTES - 8))
        for name, (s, _) in peers.items():
            if pending[name]:
                try:
                    n = s.send(pending[name])
                    pending[name] = pending[name][n:]
                except BlockingIOError:
                    pass
        for key, _ in sel.select(timeout=0.005):
            name = key.data
            s, reader = peers[name]
            try:
                data = s.recv(1 << 20)
            except BlockingIOError:
                continue
            if not data:
                raise SystemExit(f"{name}: the relay closed the honest link")
            for kind, body in reader.feed(data):
                if kind == SLOT and len(body) >= 2 and body[1] >= 10:
                    slots[name] = body[0]
                elif kind == FRAME:
                    latencies.append((time.monotonic() - struct.unpack(">d", body[1:9])[0]) * 1000)
                    pending[name] += message(ACK, body[:1])
    for s, _ in peers.values():
        s.close()
    return latencies


def abuser(port, stop):
    """Idle connections and garbage-sending peers, reopened as they close."""
    resource.setrlimit(resource.RLIMIT_NOFILE, (20000, 20000))
    sel = selectors.DefaultSelector()
    rnd = random.Random(7)

    def open_one(kind, i):
        if kind == "idle":
            src = f"127.1.{i // 250}.{i % 250 + 1}"
        else:
            src = f"127.2.0.{i + 1}"
        s = socket.socket()
        s.setblocking(False)
        s.bind((src, 0))
        try:
            s.connect(("127.0.0.1", port))
        except BlockingIOError:
            pass
        out = b""
        if kind == "holder":
            out = message(LOGIN, bytes([3]) + f"holder{i}".encode())
            out += struct.pack(">IBB", 256 * 1024, FRAME, 1) + os.urandom(200000)
        elif kind == "flood":
            out = message(LOGIN, bytes([3]) + f"flood{i}".encode())
            out += b"".join(message(REQUEST, bytes([1 + k % 3]) + f"nobody{rnd.random()}".encode()) for k in range(2000))
        elif kind == "noise":
            out = os.urandom(rnd.randint(10, 5000))
        sel.register(s, selectors.EVENT_READ | selectors.EVENT_WRITE, [kind, i, out])

    for i in range(1000):
        open_one("idle", i)
    for i in range(100):
        open_one("holder" if i < 40 else "flood" if i < 70 else "noise", i)
    reopened = 0
    while not stop():
        for key, events in sel.select(timeout=0.05):
            kind, i, out = key.data
            s = key.fileobj
            closed = False
            if events & selectors.EVENT_WRITE:
                if out:
                    try:
                        n = s.send(out[:65536])
                        key.data[2] = out[n:]
                    except (BlockingIOError, InterruptedError):
                        pass
                    except OSError:
                        closed = True
                elif kind == "flood":
                    closed = True  # all sent: go and flood again
                else:
                    sel.modify(s, selectors.EVENT_READ, key.data)
            if events & selectors.EVENT_READ and not closed:
                try:
                    closed = not s.recv(65536)
                except BlockingIOError:
                    pass
                except OSError:
                    closed = True
            if closed:
                sel.unregister(s)
                s.close()
                reopened += 1
                open_one(kind, i)
    print(f"abuse: {reopened} connections closed by the relay and opened again", flush=True)


def login_time(port):
    """Milliseconds from connecting to the relay's answer to a login."""
    start = time.monotonic()
    s = socket.create_connection(("127.0.0.1", port), timeout=30)
    s.sendall(message(LOGIN, bytes([3]) + f"newcomer{random.random()}".encode()))
    reader = Reader()
    while True:
        data = s.recv(4096)
        if not data:
            return None
        if any(kind == STATE for kind, _ in reader.feed(data)):
            s.close()
            return (time.monotonic() - start) * 1000


def fresh_names_phase(relay, port, log, logins):
    """Pairs of fresh names log in, link, carry a frame and go, `logins` logins in all."""
    sel = selectors.DefaultSelector()
    started = [0]  # pairs started
    done = [0, 0]  # logins done, pairs that failed
    pairs = logins // 2

    def start_pair(k):
        n = started[0]
        started[0] += 1
        src = f"127.3.0.{k % 4 + 1}"
        conns = []
        for role in ("b", "a"):
            s = socket.socket()
            s.setblocking(False)
            s.bind((src, 0))
            try:
                s.connect(("127.0.0.1", port))
            except BlockingIOError:
                pass
            conns.append(s)
        b, a = conns
        pair = {"n": n, "k": k, "socks": conns, "linked": False, "got": False, "since": time.monotonic(),
                "out": {a: message(LOGIN, bytes([3]) + f"fresh-a{n}".encode())
                        + message(REQUEST, bytes([1]) + f"fresh-b{n}".encode()),
                        b: message(LOGIN, bytes([3]) + f"fresh-b{n}".encode())},
                "reader": {a: Reader(), b: Reader()}, "a": a, "b": b}
        for s in conns:
            sel.register(s, selectors.EVENT_READ | selectors.EVENT_WRITE, pair)

    def finish(pair, ok):
        for s in pair["socks"]:
            try:
                sel.unregister(s)
            except (KeyError, ValueError):
                pass
            s.close()
        done[0] += 2
        if not ok:
            done[1] += 1
        if started[0] < pairs:
            start_pair(pair["k"])

    def log_size():
        with open(log, "rb") as f:
            data = f.read()
        return data.count(b"\n"), len(data)

    lines0, bytes0 = log_size()
    rss0 = rss_kb(relay.pid, "VmRSS")
    print(f"fresh names: before, relay {rss0 / 1024:.1f} MB resident, log {lines0} lines, {bytes0} bytes", flush=True)
    begin = time.monotonic()
    for k in range(min(32, pairs)):
        start_pair(k)
    next_report = logins // 10
    while done[0] < pairs * 2:
        now = time.monotonic()
        for key, events in sel.select(timeout=0.05):
            pair = key.data
            s = key.fileobj
            if pair.get("over"):
                continue
            try:
                if events & selectors.EVENT_WRITE:
                    out = pair["out"][s]
                    if out:
                        n = s.send(out)
                        pair["out"][s] = out[n:]
                    if not pair["out"][s]:
                        sel.modify(s, selectors.EVENT_READ, pair)
                if events & selectors.EVENT_READ:
                    data = s.recv(65536)
                    if not data:
                        pair["over"] = True
                        finish(pair, False)
                        continue
                    for kind, body in pair["reader"][s].feed(data):
                        if s is pair["a"] and kind == SLOT and len(body) >= 2 and body[0] == 1 and body[1] >= 10 \
                                and not pair["linked"]:
                            pair["linked"] = True
                            pair["a"].sendall(message(FRAME, bytes([1]) + bytes(100)))
                        elif s is pair["b"] and kind == FRAME:
                            pair["got"] = True
                    if pair["got"]:
                        pair["over"] = True
                        finish(pair, True)
            except (BlockingIOError, InterruptedError):
                pass
            except OSError:
                pair["over"] = True
                finish(pair, False)
        # A pair the relay left waiting (refused, or lost) goes after 10 s.
        for key in list(sel.get_map().values()):
            pair = key.data
            if not pair.get("over") and now - pair["since"] > 10:
                pair["over"] = True
                finish(pair, False)
        if done[0] >= next_report:
            lines, size = log_size()
            print(f"fresh names: {done[0]} logins in {time.monotonic() - begin:.0f} s, "
                  f"relay {rss_kb(relay.pid, 'VmRSS') / 1024:.1f} MB resident, "
                  f"log +{lines - lines0} lines, +{size - bytes0} bytes", flush=True)
            next_report += logins // 10
    time.sleep(3)
    lines, size = log_size()
    print(f"fresh names: {done[0]} logins ({done[1]} pairs without their frame) in {time.monotonic() - begin - 3:.0f} s; "
          f"3 s after, relay {rss_kb(relay.pid, 'VmRSS') / 1024:.1f} MB resident (before {rss0 / 1024:.1f}), "
          f"log +{lines - lines0} lines, +{size - bytes0} bytes, "
          f"{(size - bytes0) / max(1, done[0]):.1f} bytes a login", flush=True)


def summary(latencies):
    lat = sorted(latencies)
    return (f"{len(lat)} frames, latency median {statistics.median(lat):.1f} ms, "
            f"p99 {lat[int(len(lat) * 0.99)]:.1f} ms, max {lat[-1]:.1f} ms")


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    logins_only = "--logins-only" in sys.argv[1:]
    build = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), "../../build"))
    seconds = float(args[1]) if len(args) > 1 else 20
    logins = int(args[2]) if len(args) > 2 else 100000
    resource.setrlimit(resource.RLIMIT_NOFILE, (20000, 20000))
    log = f"/tmp/video-relay-abuse-{os.getpid()}.log"
    if os.path.exists(log):
        os.remove(log)
    relay = subprocess.Popen([os.path.join(build, "bin/video-relay"), "--port", "0", "--log", log],
                             stdout=subprocess.PIPE, text=True)
    port = int(relay.stdout.readline().split()[1])
    peak = [0]
    handles = [0]

    def watch():
        while relay.poll() is None:
            try:
                peak[0] = max(peak[0], rss_kb(relay.pid, "VmRSS"))
                handles[0] = max(handles[0], len(os.listdir(f"/proc/{relay.pid}/fd")))
            except OSError:
                break  # the relay has ended
            time.sleep(0.02)

    threading.Thread(target=watch, daemon=True).start()
    print(f"relay at start: {rss_kb(relay.pid, 'VmRSS') / 1024:.1f} MB resident")
    if logins_only:
        fresh_names_phase(relay, port, log, logins)
        relay.terminate()
        out = relay.communicate()[0]
        print(f"relay's totals at SIGTERM: {len(out.splitlines())} lines; last: {out.splitlines()[-1:] if out else ''}")
        os.remove(log)
        return
    cpu = cpu_seconds(relay.pid)
    quiet = honest_phase(port, seconds)
    print(f"quiet: {summary(quiet)}; relay peak {peak[0] / 1024:.1f} MB, "
          f"CPU {100 * (cpu_seconds(relay.pid) - cpu) / seconds:.0f}% of a core")

    peak[0] = 0
    pid = os.fork()
    if pid == 0:
        deadline = time.monotonic() + seconds + 4
        abuser(port, lambda: time.monotonic() > deadline)
        os._exit(0)
    time.sleep(2)  # the abusers connect
    logins = []
    def newcomers():
        for _ in range(5):
            time.sleep(seconds / 6)
            logins.append(login_time(port))
    comer = threading.Thread(target=newcomers)
    comer.start()
    cpu = cpu_seconds(relay.pid)
    loud = honest_phase(port, seconds)
    comer.join()
    print("under abuse, a new login answered after " + ", ".join(f"{t:.0f}" if t else "never" for t in logins) + " ms")
    print(f"under abuse: {summary(loud)}; relay peak {peak[0] / 1024:.1f} MB, at most {handles[0]} file handles open, "
          f"CPU {100 * (cpu_seconds(relay.pid) - cpu) / seconds:.0f}% of a core")
    os.waitpid(pid, 0)
    # The relay gives memory back once connections have stopped going for a
    # second; the last of the abusers' connections may take a moment to go.
    for after in (3, 6):
        time.sleep(3)
        print(f"relay {after} s after the abusers went: {rss_kb(relay.pid, 'VmRSS') / 1024:.1f} MB resident, "
              f"peak over the run {rss_kb(relay.pid, 'VmHWM') / 1024:.1f} MB")
    with open(log) as f:
        lines = f.read().splitlines()
    print(f"relay log: {len(lines)} lines, {sum(len(l) + 1 for l in lines)} bytes; "
          f"{sum(1 for l in lines if 'held back' in l)} summary lines")
    fresh_names_phase(relay, port, log, logins)
    relay.terminate()
    relay.communicate()
    os.remove(log)


main()
