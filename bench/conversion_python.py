#!/usr/bin/python3
"""The conversion routes a Python user or a shell takes today, timed in one
run against the library (through ctypes, into a buffer made once): CP932
bytes to str (bytes.decode) and to UTF-8 bytes (decode, then encode), and
back (str.encode, bytes to str to CP932), with the iconv and nkf commands
beside them. Each route runs once a round, interleaved; the best round
counts. A route whose output differs from the library's reports FAILED.
Usage: conversion_python.py ROUNDS LIBVOKSTR FILE..."""
import ctypes
import shutil
import subprocess
import sys
import time


class Progress(ctypes.Structure):
    _fields_ = [("read", ctypes.c_size_t), ("written", ctypes.c_size_t),
                ("bad_at", ctypes.c_uint64), ("bad_len", ctypes.c_uint32),
                ("bad_kind", ctypes.c_uint32)]


class State(ctypes.Structure):
    _fields_ = [("consumed", ctypes.c_uint64), ("flags", ctypes.c_uint32),
                ("rest", ctypes.c_uint8 * 4)]


def main():
    rounds = int(sys.argv[1])
    lib = ctypes.CDLL(sys.argv[2])
    for path in sys.argv[3:]:
        data = open(path, "rb").read()
        out = ctypes.create_string_buffer(3 * len(data) + 8)

        def vok(direction, src):
            state, p = State(), Progress()
            getattr(lib, f"vok_{direction}r_init")(ctypes.byref(state), 0)
            status = getattr(lib, f"vok_{direction}")(
                ctypes.byref(state), src, len(src), 1, out, len(out), ctypes.byref(p))
            assert status == 0
            return ctypes.string_at(out, p.written)

        utf8 = vok("decode", data)
        text = utf8.decode("utf-8")
        routes = [
            ("vok_decode (to UTF-8 bytes)", lambda: vok("decode", data), utf8),
            ("bytes.decode('cp932')", lambda: data.decode("cp932"), text),
            ("decode('cp932').encode()", lambda: data.decode("cp932").encode(), utf8),
            ("vok_encode (from UTF-8)", lambda: vok("encode", utf8), data),
            ("str.encode('cp932')", lambda: text.encode("cp932"), data),
            ("utf8.decode().encode('cp932')", lambda: utf8.decode().encode("cp932"), data),
        ]
        for command in (["iconv", "-f", "CP932", "-t", "UTF-8", path],
                        ["nkf", "-Sw", path]):
            if shutil.which(command[0]):
                routes.append((" ".join(command[:-1]) + " (command)",
                               lambda c=command: subprocess.run(
                                   c, stdout=subprocess.PIPE, check=True).stdout, utf8))
        best = {name: None for name, _, _ in routes}
        for _ in range(rounds):
            for name, run, want in routes:
                if best[name] == "FAILED":
                    continue
                start = time.perf_counter()
                got = run()
                seconds = time.perf_counter() - start
                if got != want:
                    best[name] = "FAILED"
                elif best[name] is None or seconds < best[name]:
                    best[name] = seconds
        print(f"{path} ({len(data)} bytes of CP932; rates of those bytes)")
        for name, _, _ in routes:
            b = best[name]
            print(f"  {name:34} " + ("FAILED" if b == "FAILED" else
                                     f"{len(data) / b / 1e6:8.0f} MB/s"))


if __name__ == "__main__":
    main()
