#!/usr/bin/env bash
# The small sweep under another engine gives the rows of the local run:
#   engines.sh parallel TALVOR WORKDIR   GNU parallel runs the --emit-jobs commands
#   engines.sh slurm TALVOR WORKDIR      a one-node Slurm cluster on this machine runs
#                                        the --slurm job array (sbatch --wait)
# Rows are compared without their last column, the wall time; the parts files whole. Exit 77 (skip)
# only when the engine is not installed or the cluster cannot start here.
set -euo pipefail
engine=$1
talvor=$2
work=$3/$engine
here=$(cd "$(dirname "$0")" && pwd)
spec=$here/data/small.toml
cluster=$here/../../sweep/slurm/local-cluster.sh

rm -rf "$work"
mkdir -p "$work"
cd "$work"

case $engine in
  parallel)
    command -v parallel >/dev/null || { echo "skipped: GNU parallel is not installed (apt-get install parallel)"; exit 77; }
    ;;
  slurm)
    set +e
    "$cluster" start "$work/cluster"
    rc=$?
    set -e
    case $rc in
      0) ;;
      3|4) echo "skipped: no Slurm cluster could be started on this machine (see above)"; exit 77 ;;
      *) exit "$rc" ;;
    esac
    trap '"$cluster" stop "$work/cluster"' EXIT
    export SLURM_CONF=$work/cluster/slurm.conf
    ;;
  *) echo "usage: $0 parallel|slurm TALVOR WORKDIR" >&2; exit 2 ;;
esac

"$talvor" sweep "$spec" --jobs 2 --no-progress --out local.csv

if [ "$engine" = parallel ]; then
  "$talvor" sweep "$spec" --emit-jobs --shards 3 --shard-dir shards > jobs.txt
  parallel --jobs 2 --halt now,fail=1 < jobs.txt
else
  script=$("$talvor" sweep "$spec" --slurm --shards 3 --shard-dir shards)
  timeout 600 sbatch --wait "$script"
  cat shards/logs/*.out
fi
"$talvor" sweep gather shards --out gathered.csv

if ! diff <(sed 's/,[^,]*$//' local.csv) <(sed 's/,[^,]*$//' gathered.csv); then
  echo "FAILED: the $engine rows differ from the local run's (above)"
  exit 1
fi
if ! diff local.parts.csv gathered.parts.csv; then
  echo "FAILED: the $engine parts differ from the local run's (above)"
  exit 1
fi
echo "the $engine run gave the local run's $(($(wc -l < local.csv) - 1)) rows"
