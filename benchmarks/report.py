"""Runs the benchmarks, measures the real program, and prints the table of docs/performance.md."""
import json
import re
import signal
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parents[1] / "tests/e2e"))
from harness import BIN_DIR, Engine  # noqa: E402
from test_cgame import enter_game  # noqa: E402

# What is measured, its reference, the most that the ratio of their times may be, and whether both run on the
# benchmark's own thread alone, so that the ratio of their CPU times says what the work costs on a busy machine.
RATIOS = [
    ("writing a 1400-byte message", "MessageWrite", "ZlibDeflate", 0.5, True),
    ("reading a 1400-byte message", "MessageRead", "ZlibInflate", 1, True),
    ("a synchronous module call", "ModuleCall", "SocketRoundTrip", 1.15, False),
    ("loading and reading a package of 10000 files", "PackageRead", "Unzip", 1, False),
    ("reading a PNG", "ImageRead/png", "ImageLibrary/png", 1.15, True),
    ("reading a JPEG", "ImageRead/jpeg", "ImageLibrary/jpeg", 1.15, True),
    ("reading a WebP", "ImageRead/webp", "ImageLibrary/webp", 1.15, True),
    ("a server frame per client, 64 against 8", "ServerFramePerClient/64", "ServerFramePerClient/8", 1.2, False),
    ("a frame of 20000 surfaces against 2000", "SceneFrame/20000", "SceneFrame/2000", 11, False),
]

# Judged by their CPU times, as their goals are set: both sides run on the benchmark's thread alone. The first is the
# start that reads a player's file of long bindings before the window exists, through `bind`, which holds each back; the
# second is held to the figure that the reader of one byte at a time gave, 71× (docs/performance.md).
CPU_RATIOS = [
    ("reading 100 long commands, held back, of 16 kB once expanded", "LongCommands", "LongCommandsBare", 50),
    ("reading 10000 short commands", "ShortCommands", "ShortCommandsBare", 71),
]


def row(work, measured, reference, result, limit, unit, cpu="—"):
    verdict = "met" if result <= limit else "**missed**"
    print(f"| {work} | {measured} | {reference} | {result:.2f}{unit} | {limit}{unit} | {verdict} | {cpu} |", flush=True)


# The programs of the benchmarks: reading commands links the client, which the others' server fixture stands in for.
PROGRAMS = ["halvane_bench", "halvane_commands_bench"]


def run_benchmarks(program, scratch):
    output = scratch / f"{program}.json"
    subprocess.run([BIN_DIR.parent / "benchmarks" / program, f"--benchmark_out={output}", "--benchmark_min_time=0.1",
                    "--benchmark_repetitions=15", "--benchmark_enable_random_interleaving"],
                   stdout=subprocess.DEVNULL, check=True)
    return [run for run in json.loads(output.read_text())["benchmarks"] if run["run_type"] == "iteration"]


def report_benchmarks(scratch):
    runs = [run for program in PROGRAMS for run in run_benchmarks(program, scratch)]
    assert not (failed := [run for run in runs if run.get("error_occurred")]), failed

    def median(name, field="real_time"):
        return statistics.median(run[field] for run in runs if (run["name"] + "/").startswith(name + "/"))

    for work, name, reference, limit, same_thread in RATIOS:
        ours, theirs = median(name) / 1000, median(reference) / 1000
        cpu = f"{median(name, 'cpu_time') / median(reference, 'cpu_time'):.2f}×" if same_thread else "—"
        row(work, f"{ours:.1f} µs", f"{theirs:.1f} µs", ours / theirs, limit, "×", cpu)
    for work, name, reference, limit in CPU_RATIOS:
        ours, theirs = median(name, "cpu_time") / 1000, median(reference, "cpu_time") / 1000
        row(work, f"{ours:.1f} µs", f"{theirs:.1f} µs", ours / theirs, limit, "×", f"{ours / theirs:.2f}×")
    many, few = median("SceneFrame/20000", "allocations"), median("SceneFrame/2000", "allocations")
    row("allocations per frame, 20000 surfaces against 2000", f"{many:.1f}", f"{few:.1f}", many - few, 0, " more")


def peak_megabytes(engine):
    return int(re.search(r"VmHWM:\s*(\d+)", Path(f"/proc/{engine.process.pid}/status").read_text())[1]) / 1024


def report_memory(engine):
    engine.wait_frames(10)
    menu = peak_megabytes(engine)
    enter_game(engine)
    engine.wait_frames(30)
    game = peak_megabytes(engine)
    row('peak memory in "proving" against the menu', f"{game:.0f} MB", f"{menu:.0f} MB", game - menu, 150, " MB more")


def report_time_demo(engine, scratch):
    engine.run("demo_record bench", frames=60)
    enter_game(engine, "demo_record_stop; set demo.timedemo on; demo_play bench")
    samples = scratch / "perf.data"
    with subprocess.Popen(["perf", "record", "-q", "-N", "-e", "cpu-clock:u", "-o", samples,
                           "-p", str(engine.process.pid)]) as perf:
        engine.wait_for(r"\d+ frames, .* fps")
        perf.send_signal(signal.SIGINT)
    files = subprocess.check_output(["perf", "script", "-i", samples, "-F", "ip,dso"], text=True).splitlines()
    own = sum(str(BIN_DIR.resolve()) in line for line in files)
    row("the engine's share of a time demo", f"{own} samples", f"{len(files)} samples", 100 * own / len(files), 10, "%")


def main():
    print("| work | measured | reference | result | at most | | in CPU time |\n|---|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as directory:
        scratch = Path(directory)
        report_benchmarks(scratch)
        engine = Engine(scratch / "home")
        try:
            report_memory(engine)
            report_time_demo(engine, scratch)
        finally:
            engine.clean_up()


main()
