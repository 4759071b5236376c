#!/usr/bin/env bash
# A one-node Slurm cluster on this machine from Debian's packages (munge,
# slurmctld, slurmd, slurm-client), kept whole inside one folder: its own munge
# key and socket, configuration, state, logs and ports. Nothing under /etc is
# touched and no cgroups are needed (processes are tracked through /proc).
#
#   sweep/slurm/local-cluster.sh start DIR   start it (as root), wait until the node takes jobs
#   sweep/slurm/local-cluster.sh stop DIR    stop the daemons it started
#
# While it runs, point the Slurm commands at it:  export SLURM_CONF=DIR/slurm.conf
# Exit codes: 0 ok, 1 usage, 3 Slurm or munge not installed, 4 not startable here.
set -euo pipefail

usage() { echo "usage: $0 start|stop DIR" >&2; exit 1; }
[ $# -eq 2 ] || usage
cmd=$1
dir=$(realpath -m "$2")
PATH=$PATH:/usr/sbin:/sbin

stop() {
  for d in slurmd slurmctld munged; do
    local pidfile=$dir/run/$d.pid
    if [ -s "$pidfile" ]; then
      local pid
      pid=$(cat "$pidfile")
      if kill "$pid" 2>/dev/null; then
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      fi
      rm -f "$pidfile"
    fi
  done
}

fail() {
  echo "local Slurm cluster: $1" >&2
  for log in "$dir"/log/*.log; do
    [ -s "$log" ] && { echo "--- $log" >&2; tail -n 15 "$log" >&2; }
  done
  stop
  exit 4
}

case $cmd in
  stop) stop; exit 0 ;;
  start) ;;
  *) usage ;;
esac

for prog in munged slurmctld slurmd sbatch squeue scontrol; do
  command -v "$prog" >/dev/null || { echo "local Slurm cluster: $prog is not installed (apt-get install munge slurmctld slurmd slurm-client)" >&2; exit 3; }
done
[ "$(id -u)" -eq 0 ] || { echo "local Slurm cluster: slurmd must run as root" >&2; exit 4; }

stop
rm -rf "$dir"
mkdir -p "$dir"/{munge,state,spool,log,run}
chmod 700 "$dir"/munge

# munge: a fresh key and a socket of our own.
dd if=/dev/urandom of="$dir/munge/munge.key" bs=1024 count=1 status=none
chmod 400 "$dir/munge/munge.key"
munged --force --key-file="$dir/munge/munge.key" --socket="$dir/munge/munge.socket" \
  --pid-file="$dir/run/munged.pid" --log-file="$dir/log/munged.log" --seed-file="$dir/munge/munge.seed" \
  || fail "munged did not start"

# Two free ports for the controller and the node daemon.
ports=$(python3 - <<'PY'
import socket
socks = [socket.socket() for _ in range(2)]
for s in socks: s.bind(("127.0.0.1", 0))
print(" ".join(str(s.getsockname()[1]) for s in socks))
PY
)
read -r ctld_port slurmd_port <<<"$ports"
host=$(hostname -s)
cpus=$(nproc)

cat > "$dir/slurm.conf" <<CONF
ClusterName=talvorlocal
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge/munge.socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/run/slurmctld.pid
SlurmdPidFile=$dir/run/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SlurmdParameters=config_overrides
ReturnToService=2
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=local Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$dir/slurm.conf

slurmctld -f "$SLURM_CONF" || fail "slurmctld did not start"
slurmd -f "$SLURM_CONF" -N "$host" || fail "slurmd did not start"

for _ in $(seq 60); do
  state=$(sinfo -h -N -o '%t' 2>/dev/null | head -n 1 || true)
  case $state in
    idle|mix|alloc) echo "local Slurm cluster up: node $host, $cpus CPUs; export SLURM_CONF=$SLURM_CONF"; exit 0 ;;
  esac
  sleep 0.5
done
fail "the node did not come up (state '${state:-none}')"
