#!/usr/bin/env bash
# One shard of a balance run, as one task of a Slurm job array: task K of an
# array of N (submitted with --array=1-N) plays shard K/N and writes
# shard-K-of-N.txt into $PD_OUT/shards. scripts/cluster/submit sends it
# together with merge.sbatch; docs/cluster.md says what the nodes need.
#
# Environment (exported by submit, or set by hand):
#   PD_BINARY   the paintduel program, on storage every node reads
#   PD_ASSETS   the assets folder it plays (empty: the program's own)
#   PD_OUT      the run's folder on shared storage
#   PD_SHARDS   N, the number of array tasks
#   PD_OPTIONS  the balance options of the run (--levels, --duels, --seed ...)
#SBATCH --job-name=paintduel-balance
#SBATCH --output=%x-%A_%a.log
set -euo pipefail

: "${PD_BINARY:?set PD_BINARY to the paintduel program}"
: "${PD_OUT:?set PD_OUT to the run folder}"
: "${PD_SHARDS:?set PD_SHARDS to the number of array tasks}"
: "${SLURM_ARRAY_TASK_ID:?submit this script as a job array (--array=1-N)}"

assets=()
[[ -n ${PD_ASSETS:-} ]] && assets=(--assets "$PD_ASSETS")
# shellcheck disable=SC2086  # the options are words on purpose
exec "$PD_BINARY" balance ${PD_OPTIONS:-} "${assets[@]}" \
  --shard "$SLURM_ARRAY_TASK_ID/$PD_SHARDS" --jobs "${SLURM_CPUS_PER_TASK:-1}" \
  --out "$PD_OUT/shards"
