#!/usr/bin/env python3
"""Video measurements at a local table of four robot clients (not a test).

usage: tools/video-relay/measure.py [BUILD_DIR]

Plays one hand at normal speed with robot-game --video and the capture
trace on (DORVANA_VIDEO_TRACE), and while the hand is played makes robot3's
client a slow receiver for 20 s (stopped 700 ms, running 100 ms, in turn),
so that the links into it go to the reduced state. Then the same hand once
more without video, for the clients' CPU without it. Prints:
  - frames per second drawn per link: links between the three others (state
    15) and links into robot3 while it lags (reduced state);
  - capture-to-drawn latency, median and 99th percentile, outside the slow
    phase;
  - CPU of the relay and of each client (seconds, and % of one core), with
    and without video.
"""
import os
import signal
import statistics
import subprocess
import sys
import threading
import time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../build"))
tick = os.sysconf("SC_CLK_TCK")


def cpu_of(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / tick
    except OSError:
        return None


def programs(table):
    """pid -> name of this table's clients and relay."""
    found = {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            exe = os.readlink(f"/proc/{pid}/exe")
        except OSError:
            continue
        if exe.startswith(table + "/seat"):
            found[int(pid)] = "robot" + exe[len(table) + 5]
        elif exe == os.path.join(build, "bin/video-relay"):
            try:
                with open(f"/proc/{pid}/cmdline") as f:
                    if table in f.read():
                        found[int(pid)] = "relay"
            except OSError:
                pass
    return found


def play(video, trace, table):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    env.pop("DORVANA_TIME_SCALE", None)
    if trace:
        env["DORVANA_VIDEO_TRACE"] = trace
    args = [os.path.join(build, "bin/robot-game"), "--hands", "1", "--seed", "5", "--table", table]
    if video:
        args.append("--video")
    proc = subprocess.Popen(args, env=env, stdout=subprocess.PIPE, text=True)
    cpu, names, slow = {}, {}, [None, None]
    start = time.time()

    def sample():
        while proc.poll() is None:
            for pid, name in programs(table).items():
                c = cpu_of(pid)
                if c is not None:
                    cpu[pid] = c
                    names[pid] = name
            time.sleep(0.5)

    def throttle():
        time.sleep(35)
        pids = [p for p, n in programs(table).items() if n == "robot3"]
        if not pids or proc.poll() is not None:
            return
        slow[0] = time.time() * 1000
        try:
            while time.time() * 1000 - slow[0] < 20000 and proc.poll() is None:
                os.kill(pids[0], signal.SIGSTOP)
                time.sleep(0.7)
                os.kill(pids[0], signal.SIGCONT)
                time.sleep(0.10)
        except ProcessLookupError:
            pass
        slow[1] = time.time() * 1000

    threads = [threading.Thread(target=sample)]
    if video:
        threads.append(threading.Thread(target=throttle))
    for t in threads:
        t.start()
    out = proc.communicate()[0]
    for t in threads:
        t.join()
    return out, time.time() - start, cpu, names, slow


def main():
    trace = "/tmp/dorvana-video-trace.txt"
    if os.path.exists(trace):
        os.remove(trace)
    table = os.path.join(build, "table-measure")
    out, seconds, cpu, names, slow = play(True, trace, table)
    print(out.strip())
    pid_name = names
    lines = [tuple(int(x) for x in l.split()) for l in open(trace)]
    # Links drawn per receiving client and pane: frames per second over the
    # slow phase, and over the 30 s before it.
    before = (slow[0] - 20000, slow[0])
    during = (slow[0] + 2000, slow[1])
    def fps(window, receivers):
        rates = []
        for pid in receivers:
            for pane in (1, 2, 3):
                n = sum(1 for p, i, t, _ in lines if p == pid and i == pane and window[0] <= t < window[1])
                rates.append(n / ((window[1] - window[0]) / 1000))
        return rates
    others = [p for p, n in pid_name.items() if n in ("robot1", "robot2", "robot4")]
    slow_pid = [p for p, n in pid_name.items() if n == "robot3"]
    full = fps(before, others)
    reduced = fps(during, slow_pid)
    print(f"state 15, 20 s before the slow phase: frames/s per link {min(full):.2f} to {max(full):.2f}, "
          f"median {statistics.median(full):.2f}")
    print(f"reduced, into the slow receiver: frames/s per link {min(reduced):.2f} to {max(reduced):.2f}, "
          f"median {statistics.median(reduced):.2f}")
    lat = sorted(l[3] for l in lines if not (slow[0] <= l[2] < slow[1] + 3000))
    print(f"latency capture to drawn (outside the slow phase, {len(lat)} frames): median {statistics.median(lat)} ms, "
          f"p95 {lat[int(len(lat) * 0.95)]} ms, p99 {lat[int(len(lat) * 0.99)]} ms, "
          f"above 100 ms {100 * sum(1 for x in lat if x > 100) / len(lat):.1f}%")
    log = open(os.path.join(table, "relay.log")).read().splitlines()
    print(f"relay: {sum(1 for l in log if ' state 12 ' in l)} changes to state 12, "
          f"{sum(1 for l in log if ' -> robot3 state 12 ' in l)} of them on links into robot3")
    for pid in sorted(cpu, key=lambda p: pid_name[p]):
        print(f"with video: {pid_name[pid]} {cpu[pid]:.2f} s CPU in {seconds:.0f} s, {100 * cpu[pid] / seconds:.1f}% of a core")
    out, seconds2, cpu2, names2, _ = play(False, None, table)
    print(out.strip())
    for pid in sorted(cpu2, key=lambda p: names2[p]):
        print(f"without video: {names2[pid]} {cpu2[pid]:.2f} s CPU in {seconds2:.0f} s, {100 * cpu2[pid] / seconds2:.1f}% of a core")


main()
