#!/usr/bin/env python3
"""The real client's start-up, memory and idle CPU, beside the scripted server, the video relay and the lobby stand-in.

    bench/client_startup.py [--build BUILD] [--starts N] [--idle SECONDS] [--login-only]

Reports, without and with an advertisement address in the login reply:
  - the time from starting the client to its login command arriving at the server (min, median and max of N fresh
    starts, default 7; the files are in the system's cache, as for any start after the first); without an address
    each start is paired with one of bench/bare_start, a bare program on the same toolkit that starts, shows a window
    minimised and writes a login at its fourth 50 ms tick: the floor any client of this design stands on, and the
    client's time as a multiple of it, pair by pair;
  - at an idle seated table (five players, nothing happening): the client's resident memory (RSS), without an
    address also by kind (its own anonymous pages, font files, library files, other files) and its largest mappings
    (from /proc/PID/smaps), and with an address also the sum over the client and every process it started (the web
    engine's), as RSS summed (a library shared by the processes counts once in each) and as PSS (shared pages divided
    among their users);
  - the client's CPU time over SECONDS (default 20) of that idle table, as a share of one core, beside the bare
    program's over the same seconds (it goes on ticking every 50 ms after its login, as the client's main loop does):
    first as the table opens, the background loop playing (the sound device runs for it), then between hands, once a
    won hand's sound has ended the loop and the ready countdown has run out, with nothing to play (the device
    pauses);
  - with an address, that the page shows: a script on the page asks for a second address once the page has loaded.

--login-only measures the login times alone, without an address.

Headless unless DISPLAY is set. Budgets: login under 0.3 s and within 1.1 times the bare program's (the median of the
pairs' ratios); idle without an address under 50 MB resident and 0.5 % of a core, and between hands within 1.2 times
the bare program's CPU; with an address under 200 MB for all
processes together, judged by their physical pages each counted once (read from /proc/PID/pagemap, which needs
CAP_SYS_ADMIN), else by the PSS sum; the RSS sum, which counts the web engine's shared library in every process, is
printed beside them. The run prints the machine's load average: on a busy machine every figure but the memory grows.
"""
import argparse
import http.server
import os
import pathlib
import queue
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

PLAYERS = """\
send 20 6=1 226=1 16:text="阿丽" 48:text="w3" 64=0 72:text="北京" 96:u32=52000 112:text="第三级" 152:u32=120 160:u32=64 164:u32=50 168:text="alice" 184:text="擎天"
send 20 226=2 16:text="老包" 48:text="m2" 64=1 72:text="上海" 96:u32=18000 112:text="第一级" 152:u32=33 160:u32=12 164:u32=19 168:text="bob"
send 20 226=4 16:text="Carol" 48:text="w7" 64=0 72:text="广州" 96:u32=75000 112:text="第五级" 152:u32=410 160:u32=201 164:u32=188 168:text="carol"
send 20 226=8 16:text="大卫" 48:text="m5" 64=1 72:text="成都" 96:u32=9000 112:text="第二级" 152:u32=57 160:u32=20 164:u32=31 168:text="david"
send 20 226=16 16:text="小易" 48:text="m9" 64=1 72:text="西安" 96:u32=61000 112:text="第四级" 152:u32=240 160:u32=130 164:u32=99 168:text="eve"
"""

# A won hand's five records (bob the emperor, every seat's outcome a win): the win sound plays once and ends the
# background loop, as the first sound of a stay does; the ready countdown that follows sends the ready at its end.
HAND_WON = "".join(
    f"send 9 6={mask} 8:be32=100 183:u32=120 191=1 193:u32=259 215=2 216=1 221=2 222=4\n" for mask in (1, 2, 4, 8, 16))

PAGE = (b"<html><body style='margin:0;background:#8a1c14;color:#f4d58d;font:bold 14px sans-serif'>"
        b"<div style='padding:20px 4px;text-align:center'>QINTAR</div>"
        b"<script>window.addEventListener('load', function () { fetch('/shown'); });</script></body></html>")


class PageServer:
    """The advertisement page on 127.0.0.1; remembers every path asked for."""

    def __init__(self):
        asked = self.asked = queue.Queue()

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                asked.put((time.perf_counter(), self.path))
                body = PAGE if self.path == "/ad" else b""
                self.send_response(200 if self.path in ("/ad", "/shown") else 404)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def wait_for(self, path, timeout):
        end = time.perf_counter() + timeout
        while time.perf_counter() < end:
            try:
                _, p = self.asked.get(timeout=max(0.01, end - time.perf_counter()))
                if p == path:
                    return True
            except queue.Empty:
                pass
        return False


class Lines:
    """A process's standard output, line by line with the time each arrived."""

    def __init__(self, proc):
        self.queue = queue.Queue()
        threading.Thread(target=self._read, args=(proc.stdout,), daemon=True).start()

    def _read(self, stream):
        for raw in iter(stream.readline, b""):
            self.queue.put((time.perf_counter(), raw.decode("utf-8", "replace").rstrip("\n")))
        self.queue.put((time.perf_counter(), None))

    def wait_for(self, text, timeout):
        end = time.perf_counter() + timeout
        while True:
            left = end - time.perf_counter()
            if left <= 0:
                return None
            try:
                at, line = self.queue.get(timeout=left)
            except queue.Empty:
                return None
            if line is None:
                return None
            if text in line:
                return at


def family(pid):
    """pid and every process descended from it."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    stat = f.read()
                parents[int(entry)] = int(stat[stat.rindex(")") + 2:].split()[1])
            except (OSError, ValueError):
                pass
    members = [pid]
    grew = True
    while grew:
        grew = False
        for child, parent in parents.items():
            if parent in members and child not in members:
                members.append(child)
                grew = True
    return members


def rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0.0


def pss_mb(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0.0


def private_mb(pid):
    """The pages only pid has mapped (its unique set size), from /proc/PID/smaps_rollup."""
    total = 0
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith(("Private_Clean:", "Private_Dirty:")):
                    total += int(line.split()[1])
    except OSError:
        pass
    return total / 1024


def resident_pages(pid):
    """The physical pages pid has in memory (page frame numbers), or None when the system does not tell them
    (reading them needs CAP_SYS_ADMIN)."""
    frames = set()
    page = os.sysconf("SC_PAGE_SIZE")
    try:
        ranges = []
        with open(f"/proc/{pid}/smaps") as f:
            start = end = None
            for line in f:
                head = line.split()
                if "-" in head[0] and len(head) >= 5 and not head[0].endswith(":"):
                    start, end = (int(x, 16) for x in head[0].split("-"))
                elif head[0] == "Rss:" and int(head[1]) > 0 and start is not None:
                    ranges.append((start, end))
        with open(f"/proc/{pid}/pagemap", "rb") as pagemap:
            for start, end in ranges:
                pagemap.seek(start // page * 8)
                data = pagemap.read((end - start) // page * 8)
                for i in range(0, len(data), 8):
                    entry = int.from_bytes(data[i:i + 8], "little")
                    if entry >> 63:  # present
                        frames.add(entry & ((1 << 55) - 1))
    except OSError:
        return None
    if frames == {0} or (frames and max(frames) == 0):
        return None  # frame numbers hidden
    return frames


def distinct_mb(pids):
    """The memory of pids together, each physical page counted once."""
    frames = set()
    for pid in pids:
        mine = resident_pages(pid)
        if mine is None:
            return None
        frames |= mine
    return len(frames) * os.sysconf("SC_PAGE_SIZE") / (1024 * 1024)


def cpu_seconds(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            stat = f.read()
        fields = stat[stat.rindex(")") + 2:].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, ValueError):
        return 0.0


def rss_breakdown(pid):
    """The client's resident memory by kind, in MB, from /proc/PID/smaps: its own (anonymous) pages (the heap, the
    thread stacks, the libraries' relocated data), the pages of the font files it has mapped (the tables and glyph
    outlines it has read), the libraries' file pages (code and read-only data, shared with every process using them)
    and other files; and every mapped file or anonymous kind with its resident MB."""
    kinds = {"anonymous": 0.0, "font files": 0.0, "library files": 0.0, "other files": 0.0}
    by_name = {}
    rss = 0.0
    try:
        with open(f"/proc/{pid}/smaps") as f:
            name = ""
            for line in f:
                head = line.split()
                if "-" in head[0] and not head[0].endswith(":"):
                    name = head[5] if len(head) >= 6 else "[anonymous]"
                elif head[0] == "Rss:":
                    rss = int(head[1]) / 1024
                    by_name[name] = by_name.get(name, 0.0) + rss
                elif head[0] == "Anonymous:":
                    anon = int(head[1]) / 1024
                    kinds["anonymous"] += anon
                    if name.endswith((".ttc", ".ttf", ".otf")):
                        kinds["font files"] += rss - anon
                    elif ".so" in os.path.basename(name):
                        kinds["library files"] += rss - anon
                    else:
                        kinds["other files"] += rss - anon
    except OSError:
        return None, {}
    return kinds, by_name


def shared_libraries(pid):
    names = set()
    try:
        with open(f"/proc/{pid}/maps") as f:
            for line in f:
                path = line.split()[-1] if len(line.split()) >= 6 else ""
                if ".so" in path:
                    names.add(os.path.basename(path))
    except OSError:
        pass
    return names


class Table:
    """The scripted server, the lobby stand-in and one client started against them."""

    def __init__(self, build, work, advert_url):
        self.build = build
        scenario = work / "scenario.txt"
        reply = "send 18 15=1 11=10 9=3"
        if advert_url:
            reply += f' 16:text="{advert_url}"'
        # The hand is played out when the bench gives the mark (between_hands).
        scenario.write_text(f"expect 18 timeout=30000\n{reply}\n{PLAYERS}gate hand timeout=3600000\n{HAND_WON}"
                            f"wait 3600000\n", encoding="utf-8")
        port_file = work / "port"
        port_file.unlink(missing_ok=True)
        self.procs = []
        self.server = self._start([build / "tools/scripted_server", "--scenario", str(scenario), "--port-file",
                                   str(port_file), "--timeout", "3600", "--marks-stdin"], stdin=subprocess.PIPE)
        self.server_lines = Lines(self.server)
        if self.server_lines.wait_for("listening", 20) is None:
            raise RuntimeError("the scripted server did not start")
        while not port_file.exists() or not port_file.read_text():  # written right after that line
            time.sleep(0.01)
        self.port = int(port_file.read_text())
        # The video relay beside the game server, as the table finds it; no other player sends video.
        relay_file = work / "relay-port"
        relay_file.unlink(missing_ok=True)
        self._start([build / "tools/video_relay", "--port", "0", "--port-file", str(relay_file)])
        while not relay_file.exists() or not relay_file.read_text():
            time.sleep(0.01)
        self.relay = f"127.0.0.1:{relay_file.read_text().strip()}"  # the file ends its line
        self.lobby = self._start([build / "tools/lobby_standin"], stdin=subprocess.PIPE)
        if Lines(self.lobby).wait_for("ready", 20) is None:
            raise RuntimeError("the lobby stand-in did not start")
        self.client = None
        self.listener = None

    def _start(self, argv, stdin=subprocess.DEVNULL):
        proc = subprocess.Popen([str(a) for a in argv], stdin=stdin, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL)
        self.procs.append(proc)
        return proc

    def start_client(self):
        """Starts the client; returns the seconds until its login reached the server."""
        line = f"alice$bench-ticket$127.0.0.1${self.port}$测试房间$0$$0$$$0$$$\n".encode("utf-8")
        started = time.perf_counter()
        self.client = subprocess.Popen([str(self.build / "games/qintar/qintar"), "-"], stdin=subprocess.PIPE,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       env=dict(os.environ, QINTAR_VIDEO_RELAY=self.relay))
        self.procs.append(self.client)
        self.client.stdin.write(line)
        self.client.stdin.close()
        at = self.server_lines.wait_for("recv type 18", 30)
        if at is None:
            raise RuntimeError("no login reached the server")
        self.cpu_at_login = cpu_seconds(self.client.pid)  # read a moment after the login, so a little over
        return at - started

    def start_bare(self):
        """Starts the bare program instead; returns the seconds until its login reached the server."""
        started = time.perf_counter()
        self._start([self.build / "bench/bare_start", "127.0.0.1", self.port])
        at = self.server_lines.wait_for("recv type 18", 30)
        if at is None:
            raise RuntimeError("no login of the bare program reached the server")
        return at - started

    def wait_seated(self):
        for _ in range(5):
            if self.server_lines.wait_for("send type 20", 30) is None:
                raise RuntimeError("the players were not sent")

    def between_hands(self):
        """A won hand closed, its sound ended and the ready countdown run out: the client's ready has arrived."""
        self.server.stdin.write(b"hand\n")
        self.server.stdin.flush()
        if self.server_lines.wait_for("recv type 16", 120) is None:
            raise RuntimeError("the client's ready after the hand did not arrive")

    def start_idle_bare(self):
        """The bare program beside the idle client, its login going to a socket that only listens."""
        self.listener = socket.create_server(("127.0.0.1", 0))
        return self._start([self.build / "bench/bare_start", "127.0.0.1", self.listener.getsockname()[1]])

    def close(self):
        if self.listener is not None:
            self.listener.close()
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
        for proc in reversed(self.procs):
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()


def login_once(build, work, advert_url, bare):
    """One fresh start against a fresh server: the seconds to the login, and the client's CPU by then."""
    table = Table(build, work, advert_url)
    try:
        if bare:
            return table.start_bare(), None
        return table.start_client(), table.cpu_at_login
    finally:
        table.close()


def run_logins(build, work, advert_url, starts, floor):
    """The login times of `starts` fresh starts; with `floor`, each paired with a start of the bare program, the two
    in turns first so that neither always meets the machine as the other left it."""
    times, cpu, bare = [], [], []
    for i in range(starts):
        if floor and i % 2 == 0:
            bare.append(login_once(build, work, advert_url, True)[0])
        at, used = login_once(build, work, advert_url, False)
        times.append(at)
        cpu.append(used)
        if floor and i % 2 == 1:
            bare.append(login_once(build, work, advert_url, True)[0])
    return times, cpu, bare


def run_ns(pid):
    """The time pid's threads have run, in nanoseconds (/proc/PID/task/TID/schedstat: finer than the clock ticks of
    /proc/PID/stat); a thread that ends takes its time with it."""
    total = 0
    try:
        for tid in os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                    total += int(f.read().split()[0])
            except (OSError, ValueError, IndexError):
                pass
    except OSError:
        pass
    return total


def idle_cpu(pids, seconds):
    """The CPU each of pids takes over the same seconds, as a share of one core in percent."""
    before = [run_ns(p) for p in pids]
    t0 = time.perf_counter()
    time.sleep(seconds)
    wall = time.perf_counter() - t0
    return [100 * (run_ns(p) - b) / 1e9 / wall for p, b in zip(pids, before)]


def run(build, work, advert_url, starts, idle_seconds, page, floor, login_only):
    load_before = os.getloadavg()[0]
    times, cpu, bare = run_logins(build, work, advert_url, starts, floor)
    logins = {"login": times, "login_cpu": cpu, "bare": bare, "load": (load_before, os.getloadavg()[0])}
    if login_only:
        return logins
    table = Table(build, work, advert_url)
    try:
        table.start_client()
        table.wait_seated()
        shown = None
        if page is not None:
            shown = page.wait_for("/shown", 60)
        time.sleep(3)  # the table settles
        pid = table.client.pid
        members = family(pid)
        own_rss = rss_mb(pid)
        kinds, mappings = rss_breakdown(pid)
        own_pss, own_private = pss_mb(pid), private_mb(pid)
        all_rss = sum(rss_mb(p) for p in members)
        all_pss = sum(pss_mb(p) for p in members)
        all_once = distinct_mb(members)
        libraries = shared_libraries(pid)
        between = bare_cpu = None
        if floor:
            # Side by side with the bare program: as the table opens, the loop playing, then between hands.
            bare = table.start_idle_bare()
            time.sleep(3)  # past its login
            *shares, bare_cpu = idle_cpu(members + [bare.pid], idle_seconds)
            table.between_hands()
            time.sleep(3)
            between = idle_cpu([pid, bare.pid], idle_seconds)
        else:
            shares = idle_cpu(members, idle_seconds)
        cpu_own, cpu_all = shares[0], sum(shares)
        alive = table.client.poll() is None
    finally:
        table.close()
    return {
        **logins, "rss": own_rss, "rss_all": all_rss, "pss_all": all_pss, "once_all": all_once, "processes": len(members),
        "libraries": libraries, "kinds": kinds, "mappings": mappings, "own_pss": own_pss,
        "own_private": own_private,
        "cpu": cpu_own, "cpu_all": cpu_all, "bare_cpu": bare_cpu, "between": between, "shown": shown,
        "alive": alive,
    }


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=str(pathlib.Path(__file__).resolve().parent.parent / "build"))
    parser.add_argument("--starts", type=int, default=7)
    parser.add_argument("--idle", type=float, default=20.0)
    parser.add_argument("--login-only", action="store_true", help="the login times alone, without an address")
    args = parser.parse_args()
    build = pathlib.Path(args.build)
    for p in ("games/qintar/qintar", "tools/scripted_server", "tools/lobby_standin", "tools/video_relay",
              "bench/bare_start"):
        if not (build / p).exists():
            sys.exit(f"missing {build / p}: build the qintar, scripted_server, lobby_standin, video_relay and "
                     "bare_start targets")

    with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as tmp:
        work = pathlib.Path(tmp)
        for d in ("runtime", "data", "home"):
            (work / d).mkdir(mode=0o700)
        os.environ.update({
            "XDG_RUNTIME_DIR": str(work / "runtime"), "XDG_DATA_HOME": str(work / "data"), "HOME": str(work / "home"),
            "SDL_AUDIODRIVER": os.environ.get("SDL_AUDIODRIVER", "dummy"),
        })
        if not os.environ.get("DISPLAY"):
            os.environ["QT_QPA_PLATFORM"] = "offscreen"
        # No outside name is ever looked up; the engine's sandbox cannot run as root.
        flags = '--host-resolver-rules="MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"'
        if os.geteuid() == 0:
            flags = "--no-sandbox " + flags
        os.environ["QTWEBENGINE_CHROMIUM_FLAGS"] = flags
        os.environ.pop("QINTAR_RUN_SECONDS", None)

        page = PageServer()
        results = {"without an address": run(build, work, "", args.starts, args.idle, None, True, args.login_only)}
        if not args.login_only:
            results["with an address"] = run(build, work, f"http://127.0.0.1:{page.port}/ad", args.starts,
                                             args.idle, page, False, False)

    print(f"load average at the end: {os.getloadavg()[0]:.1f} on {os.cpu_count()} CPUs")
    budgets = []
    for name, r in results.items():
        login = statistics.median(r["login"])
        print(f"{name}:")
        print(f"  login on the wire   median {login * 1e3:6.0f} ms of {len(r['login'])} starts "
              f"(min {min(r['login']) * 1e3:.0f}, max {max(r['login']) * 1e3:.0f}); the client's CPU by then "
              f"{statistics.median(r['login_cpu']) * 1e3:.0f} ms (the main loop writes the login at its fourth "
              f"50 ms tick); load average {r['load'][0]:.1f} before the starts, {r['load'][1]:.1f} after")
        if r["bare"]:
            bare = r["bare"]
            ratios = [c / b for c, b in zip(r["login"], bare)]
            print(f"  bare program        median {statistics.median(bare) * 1e3:6.0f} ms of {len(bare)} starts "
                  f"(min {min(bare) * 1e3:.0f}, max {max(bare) * 1e3:.0f}): start, a window shown minimised, a "
                  f"login at the fourth 50 ms tick")
            print(f"  client / bare       median {statistics.median(ratios):.2f} of {len(ratios)} pairs "
                  f"(min {min(ratios):.2f}, max {max(ratios):.2f}); of the medians "
                  f"{login / statistics.median(bare):.2f}")
            budgets.append(("login within 1.1 times the bare program", statistics.median(ratios) <= 1.1))
        if args.login_only:
            budgets.append(("login under 0.3 s", login < 0.3))
            continue
        web = sorted(n for n in r["libraries"] if any(k in n for k in ("WebEngine", "Quick", "Qml")))
        print(f"  idle seated table   client RSS {r['rss']:6.1f} MB, {len(r['libraries'])} shared libraries "
              f"({', '.join(web) if web else 'no web engine, Quick or QML'})")
        if r["kinds"] is not None and name == "without an address":
            print("    by kind           " + ", ".join(f"{k} {v:.1f}" for k, v in r["kinds"].items()) + " MB; "
                  f"its own pages alone {r['own_private']:.1f} MB, PSS {r['own_pss']:.1f} MB (shared pages divided among "
                  f"their users)")
            top = sorted(r["mappings"].items(), key=lambda item: -item[1])[:8]
            print("    largest           " + ", ".join(f"{os.path.basename(n) or n} {v:.1f}" for n, v in top) + " MB")
        print(f"  idle CPU over {args.idle:.0f} s  client {r['cpu']:.2f} % of one core" +
              ("" if r["bare_cpu"] is None else
               f", the bare program beside it {r['bare_cpu']:.2f} % ({r['cpu'] / r['bare_cpu']:.2f} times), the "
               f"background loop playing"))
        if r["between"] is not None:
            client, bare = r["between"]
            print(f"  between hands       client {client:.2f} %, the bare program beside it {bare:.2f} % "
                  f"({client / bare:.2f} times), nothing playing")
        if name == "with an address":
            once = "not readable here (needs CAP_SYS_ADMIN)" if r["once_all"] is None else f"{r['once_all']:6.1f} MB"
            print(f"  all {r['processes']} processes  RSS {r['rss_all']:6.1f} MB summed (shared pages counted in each), "
                  f"PSS {r['pss_all']:6.1f} MB, each page once {once}, CPU {r['cpu_all']:.2f} % of one core")
            print(f"  page shown          {'yes' if r['shown'] else 'NO'}")
            # The budget is the memory the processes take together: their pages counted once where the system shows
            # them, else the PSS sum (which shares each page among all its users, here and elsewhere). The RSS sum
            # counts the web engine's library once in every process and is shown for comparison only.
            together = r["once_all"] if r["once_all"] is not None else r["pss_all"]
            budgets += [("page shown", r["shown"] is not None), ("all processes under 200 MB", together < 200)]
        else:
            client, bare = r["between"]
            budgets += [("login under 0.3 s", login < 0.3), ("idle RSS under 50 MB", r["rss"] < 50),
                        ("idle CPU under 0.5 %", max(r["cpu"], client) < 0.5),
                        ("idle between hands within 1.2 times the bare program", client <= 1.2 * bare),
                        ("no web engine loaded", not web)]
        budgets.append((f"client alive ({name})", r["alive"]))
    print("budgets: " + ", ".join(f"{what}: {'ok' if good else 'OVER'}" for what, good in budgets))
    ok = all(good for _, good in budgets)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
