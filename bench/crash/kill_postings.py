#!/usr/bin/python3
"""Kills the program with SIGKILL at random moments while it posts payments.

Run by hand (not part of ctest or .ci/run):

    /usr/bin/python3 bench/crash/kill_postings.py build/varnmem [TRIALS] [POSTINGS]

One data directory (under TMPDIR) is made by a first start. Each trial then
starts the program headless with a key script that signs on, opens the member
screen and posts POSTINGS payments of random amounts (Ctrl-F1, amount, PgDn;
every second one a refund, so the member's totals stay inside their fields),
kills it with SIGKILL after a random 0.2 to 6 seconds, starts it again the
same day (the start repairs what the kill cut short) and checks the files with
independent readers: python3-dbfread for the tables, ../shared/tools/ntx-keys
for PAYMENTS.NTX and PAYMEMB.NTX. A trial is inconsistent when

  - a payment record is blank (no member),
  - the member's PAYHIST and BALANCE do not move together with the payments
    (sum of the member's payments minus PAYHIST, and BALANCE plus PAYHIST,
    must stay what they were after the first start), or
  - an index does not hold every payment record exactly once, in key order,
    with the key of its record.

Prints one line per trial and a summary; exit status 1 when any trial failed.
Needs the Debian packages python3-dbfread and libdbd-xbase-perl.
"""
import os
import random
import subprocess
import sys
import tempfile
import time

import dbfread

HERE = os.path.dirname(os.path.abspath(__file__))
NTX_KEYS = os.environ.get("NTX_KEYS") or os.path.normpath(
    os.path.join(HERE, "..", "..", "..", "shared", "tools", "ntx-keys"))
TODAY = "2026-12-13"


def run_keys(binary, data, keys, timeout=None, wait=True):
    script = os.path.join(data, "keys.txt")
    with open(script, "w") as f:
        f.write(keys)
    env = dict(os.environ, VARNMEM_TODAY=TODAY)
    p = subprocess.Popen([binary, "--headless", "--keys", script], cwd=data, env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if not wait:
        return p
    out, _ = p.communicate(timeout=timeout)
    return p.returncode, out.decode("utf-8", "replace")


def ntx_entries(path, kind="char"):
    out = subprocess.run([NTX_KEYS, path, kind], check=True, capture_output=True).stdout
    lines = out.decode("latin-1").split("\n")
    entries = []
    for line in lines[1:]:
        if not line:
            continue
        key, recno = line.rsplit("\t", 1)
        entries.append((key, int(recno)))
    return entries


def records_in_order(path):
    """Every record, deleted or not, by record number: dbfread gives the live
    and the deleted ones apart; the deletion flags put them back in order."""
    table = dbfread.DBF(path, load=True)
    live, deleted = iter(table.records), iter(table.deleted)
    out = []
    with open(path, "rb") as f:
        for n in range(len(table.records) + len(table.deleted)):
            f.seek(table.header.headerlen + n * table.header.recordlen)
            out.append(next(deleted) if f.read(1) == b"*" else next(live))
    return out


def marks_left(data):
    """What the killed run left in REPAIR.MRK (256-byte slots: state, table,
    detail): the changes the restart has to repair."""
    try:
        with open(os.path.join(data, "REPAIR.MRK"), "rb") as f:
            raw = f.read()
    except FileNotFoundError:
        return []
    out = []
    for at in range(0, len(raw) - 255, 256):
        if raw[at:at + 1] in (b"C", b"R"):
            table = raw[at + 1:at + 32].split(b"\0")[0].decode("latin-1")
            detail = raw[at + 32:at + 256].split(b"\0")[0].decode("latin-1")
            out.append((table + " " + detail.split(" ")[0]).strip())
    return out


def state(data):
    pay = dbfread.DBF(os.path.join(data, "PAYMENTS.DBF"), load=True)
    members = dbfread.DBF(os.path.join(data, "MEMBERS.DBF"), load=True)
    member = {k: (0 if v is None else v) for k, v in members.records[0].items()}
    live = pay.records
    paid = round(sum(r["AMOUNT"] for r in live if r["MEMBER"] == member["MEMBER"]), 2)
    return {
        "records": len(pay.records) + len(pay.deleted),
        "live": live,
        "all": list(pay.records) + list(pay.deleted),
        "paid_minus_hist": round(paid - member["PAYHIST"], 2),
        "balance_plus_hist": round(member["BALANCE"] + member["PAYHIST"], 2),
        "member": member["MEMBER"],
    }


def check(data, base):
    """'' when consistent, else what is wrong."""
    s = state(data)
    faults = []
    raw = records_in_order(os.path.join(data, "PAYMENTS.DBF"))
    if any(not (r["MEMBER"] or "").strip() for r in s["live"]):
        faults.append("blank payment record")
    if s["paid_minus_hist"] != base["paid_minus_hist"]:
        faults.append("payments %.2f against PAYHIST: off by %.2f" %
                      (s["paid_minus_hist"], s["paid_minus_hist"] - base["paid_minus_hist"]))
    if s["balance_plus_hist"] != base["balance_plus_hist"]:
        faults.append("BALANCE does not follow PAYHIST")
    n = len(raw)
    for name, field, kind in (("PAYMENTS.NTX", "PAYMENT", "char"), ("PAYMEMB.NTX", "MEMBER", "char")):
        entries = ntx_entries(os.path.join(data, name), kind)
        recnos = sorted(r for _, r in entries)
        if recnos != list(range(1, n + 1)):
            faults.append("%s holds %d entries for %d records" % (name, len(entries), n))
            continue
        keys = [k for k, _ in entries]
        if keys != sorted(keys):
            faults.append("%s out of order" % name)
        for key, recno in entries:
            value = raw[recno - 1][field]
            want = ("%d" % value) if field == "PAYMENT" else (value or "").strip()
            got = key.strip().lstrip("0") or "0" if field == "PAYMENT" else key.strip()
            if got != want:
                faults.append("%s: record %d has key %r, its field %r" % (name, recno, key, value))
                break
    return "; ".join(faults), s


def main():
    binary = os.path.abspath(sys.argv[1])
    trials = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    postings = int(sys.argv[3]) if len(sys.argv) > 3 else 20000
    data = tempfile.mkdtemp(prefix="varn_kill_")
    # The very first start makes the tables and opens the configuration;
    # the second is an ordinary one.
    run_keys(binary, data, "timeout\n", timeout=120)
    rc, out = run_keys(binary, data, 'timeout "5" "Joe" Enter "5" "Y"\n', timeout=120)
    if rc != 0:
        sys.exit("first start failed:\n" + out)
    base = state(data)
    rng = random.Random(int(os.environ.get("SEED", "22")))
    failed = 0
    total_before = base["records"]
    for trial in range(1, trials + 1):
        keys = ['timeout', '"1" "Joe" Enter']
        for i in range(postings):
            # Refunds between payments keep BALANCE and PAYHIST inside their
            # fields over hundreds of thousands of postings.
            keys.append('Ctrl-F1 "%d" PgDn' % (rng.randint(1, 99) * (1 if i % 2 == 0 else -1)))
        keys.append('Esc "5" "Y"')
        p = run_keys(binary, data, "\n".join(keys) + "\n", wait=False)
        delay = rng.uniform(0.2, 6.0)
        time.sleep(delay)
        finished = p.poll() is not None
        p.kill()
        p.wait()
        marks = marks_left(data)
        rc, out = run_keys(binary, data, 'timeout "5" "Joe" Enter "5" "Y"\n', timeout=300)
        if rc != 0:
            print("trial %d: restart failed (%d):\n%s" % (trial, rc, out))
            failed += 1
            continue
        fault, s = check(data, base)
        posted = s["records"] - total_before
        total_before = s["records"]
        print("trial %2d: killed after %.2f s%s, %5d payments posted, %s, %s" %
              (trial, delay, " (had finished)" if finished else "", posted,
               "marks left: " + ", ".join(marks) if marks else "no mark left",
               fault or "consistent"))
        failed += bool(fault)
    print("%d trials, %d inconsistent after the restart; data in %s" % (trials, failed, data))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
