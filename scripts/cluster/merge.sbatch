#!/usr/bin/env bash
# The merge of a sharded balance run, submitted by scripts/cluster/submit as
# a job that starts once every shard's task ended well (afterok): it writes
# balance.csv, duels.csv and balance.png into $PD_OUT and the table into
# $PD_OUT/table.txt, as one unsharded run would.
#SBATCH --job-name=paintduel-balance-merge
#SBATCH --output=%x-%j.log
set -euo pipefail

: "${PD_BINARY:?set PD_BINARY to the paintduel program}"
: "${PD_OUT:?set PD_OUT to the run folder}"
"$PD_BINARY" balance merge "$PD_OUT/shards" --out "$PD_OUT" > "$PD_OUT/table.txt"
