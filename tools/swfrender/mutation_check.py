#!/usr/bin/env python3
"""Runs swfrender on every movie of the reference corpus cut short at 64
places and with a byte flipped at 64 places: each run must end with status
0 or 1, never a crash or a hang. Skips (status 77) when the corpus is absent.

usage: mutation_check.py SWFRENDER CORPUS_DIR
"""
import concurrent.futures
import os
import subprocess
import sys
import tempfile

PLACES = 64
SKIP = 77


def variants(data):
    n = len(data)
    for k in range(PLACES):
        yield 'cut%02d' % k, data[: (n * k) // PLACES]
    for k in range(PLACES):
        at = (n * k) // PLACES + (k * 7919) % max(1, n // PLACES)
        at = min(at, n - 1)
        flipped = bytearray(data)
        flipped[at] ^= 0xFF
        yield 'flip%02d' % k, bytes(flipped)


def check(swfrender, movie, work):
    data = open(movie, 'rb').read()
    if not data:
        return []
    failures = []
    base = os.path.join(work, os.path.basename(movie))
    for label, variant in variants(data):
        path = '%s.%s.swf' % (base, label)
        with open(path, 'wb') as f:
            f.write(variant)
        try:
            r = subprocess.run([swfrender, path, '-o', path + '.png'], capture_output=True, timeout=30)
            if r.returncode not in (0, 1):
                failures.append('%s %s: status %d %s' % (movie, label, r.returncode, r.stderr.decode(errors='replace')[-200:]))
        except subprocess.TimeoutExpired:
            failures.append('%s %s: hangs' % (movie, label))
        for p in (path, path + '.png'):
            if os.path.exists(p):
                os.remove(p)
    return failures


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    swfrender, corpus = sys.argv[1], sys.argv[2]
    if not os.path.isdir(corpus):
        print('no corpus at %s, skipped' % corpus)
        return SKIP
    movies = sorted(os.path.join(d, f) for d, _, files in os.walk(corpus) for f in files if f.endswith('.swf'))
    failures = []
    with tempfile.TemporaryDirectory() as work:
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            for result in pool.map(lambda m: check(swfrender, m, work), movies):
                failures += result
    print('%d movies, %d variants each: %d failures' % (len(movies), 2 * PLACES, len(failures)))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
