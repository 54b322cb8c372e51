#!/usr/bin/env bash
# A sharded balance run through a real Slurm: a single-node cluster (munged,
# slurmctld and slurmd) is started under a temporary folder on loopback, with
# its own ports, key and config; scripts/cluster/submit sends a run as a job
# array of shards plus the merge job, and the merged balance.csv, duels.csv
# and balance.png must equal those of the same run unsharded, byte for byte.
# The daemons are stopped by their process ids. Where they cannot start, the
# test says why and fails.
#
#   tests/cluster/slurm_test.sh PAINTDUEL
set -uo pipefail
binary=${1:?usage: slurm_test.sh PAINTDUEL}
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
run=(--levels 1-2 --duels 3 --bot-skill casual,expert --seed 7)
shards=3

fail() {
  echo "slurm test: FAILED: $*" >&2
  exit 1
}
for tool in munged mungekey slurmctld slurmd sbatch sinfo; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/setup installs slurm-wlm and munge)"
done
[[ -x $binary ]] || fail "$binary is not a program"

tmp=$(mktemp -d /tmp/paintduel-slurm.XXXXXX)
chmod 700 "$tmp"
pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$tmp"
}
trap stop EXIT

# Two free ports on loopback, asked of the kernel.
read -r ctld_port node_port < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])')

mkdir -p "$tmp/munge" "$tmp/state" "$tmp/spool" "$tmp/log" "$tmp/run"
chmod 700 "$tmp/munge"
mungekey --create --keyfile="$tmp/munge/munge.key" >/dev/null 2>"$tmp/log/mungekey.err" ||
  fail "cannot make a munge key: $(cat "$tmp/log/mungekey.err")"
socket=$tmp/munge/munge.socket
munged --foreground --force --socket="$socket" --key-file="$tmp/munge/munge.key" \
  --log-file="$tmp/log/munged.log" --pid-file="$tmp/munge/munged.pid" \
  --seed-file="$tmp/munge/munged.seed" >/dev/null 2>&1 &
pids+=($!)

cpus=$(nproc)
user=$(id -un)
cat >"$tmp/slurm.conf" <<CONF
ClusterName=paintduel-test
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$node_port
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
StateSaveLocation=$tmp/state
SlurmdSpoolDir=$tmp/spool
SlurmctldPidFile=$tmp/run/slurmctld.pid
SlurmdPidFile=$tmp/run/slurmd.pid
SlurmctldLogFile=$tmp/log/slurmctld.log
SlurmdLogFile=$tmp/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SwitchType=switch/none
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
SlurmctldTimeout=30
SlurmdTimeout=30
MessageTimeout=10
NodeName=pdnode NodeAddr=127.0.0.1 NodeHostname=$(hostname) CPUs=$cpus State=UNKNOWN
PartitionName=pd Nodes=pdnode Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$tmp/slurm.conf

# munged answers once its socket is there.
for _ in $(seq 50); do [[ -S $socket ]] && break; sleep 0.1; done
[[ -S $socket ]] || fail "munged did not start: $(tail -3 "$tmp/log/munged.log" 2>/dev/null)"

slurmctld -D -i -f "$SLURM_CONF" >"$tmp/log/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -N pdnode -f "$SLURM_CONF" >"$tmp/log/slurmd.out" 2>&1 &
pids+=($!)

state=""
for _ in $(seq 100); do
  state=$(sinfo -h -n pdnode -o %t 2>/dev/null || true)
  [[ $state == idle* ]] && break
  for pid in "${pids[@]}"; do
    kill -0 "$pid" 2>/dev/null ||
      fail "a daemon ended at start: $(tail -3 "$tmp/log/slurmctld.log" "$tmp/log/slurmd.log" 2>/dev/null | tr '\n' ' ')"
  done
  sleep 0.2
done
[[ $state == idle* ]] ||
  fail "the node did not come up (state '$state'): $(tail -3 "$tmp/log/slurmctld.log" "$tmp/log/slurmd.log" 2>/dev/null | tr '\n' ' ')"

"$binary" balance "${run[@]}" --assets "$repo/assets" --jobs 2 --out "$tmp/whole" >"$tmp/whole.txt" 2>"$tmp/whole.err" ||
  fail "the unsharded run failed: $(cat "$tmp/whole.err")"
"$repo/scripts/cluster/submit" --shards "$shards" --out "$tmp/cluster" --binary "$binary" \
  --assets "$repo/assets" --cpus 1 -- "${run[@]}" >"$tmp/submit.txt" 2>&1 ||
  fail "the cluster run was not submitted: $(cat "$tmp/submit.txt")"
merge=$(sed -n 's/^submit: merge job \([0-9]*\).*/\1/p' "$tmp/submit.txt")
[[ -n $merge ]] || fail "submit named no merge job: $(cat "$tmp/submit.txt")"
# Polled here rather than with sbatch --wait, whose polls are seconds apart.
job=""
for _ in $(seq 600); do
  job=$(scontrol -o show job "$merge" 2>/dev/null || true)
  [[ $job =~ JobState=(COMPLETED|FAILED|CANCELLED|TIMEOUT|NODE_FAIL|OUT_OF_MEMORY) ]] && break
  sleep 0.1
done
[[ $job == *JobState=COMPLETED* ]] ||
  fail "the merge job did not complete (${job:-no such job}): $(tail -5 "$tmp"/cluster/*.log 2>/dev/null | tr '\n' ' ')"
for name in balance.csv duels.csv balance.png; do
  cmp -s "$tmp/whole/$name" "$tmp/cluster/$name" ||
    fail "$name of the cluster run differs from the unsharded run's"
done
n=$(ls "$tmp/cluster/shards" | grep -c '^shard-.*-of-3\.txt$')
[[ $n -eq $shards ]] || fail "expected $shards shard files, found $n"
echo "slurm test: $shards array tasks and the merge gave the unsharded run's three files byte for byte"
