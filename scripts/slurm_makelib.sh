#!/bin/bash
# An example Slurm batch script: one library made by kestro-makelib over the tasks of a
# job, each task solving with DDS on the cores Slurm gave it; rank 0 writes the library.
#
#   sbatch --nodes=8 --cpus-per-task=32 slurm_makelib.sh DEALS SEED FOLDER [OPTIONS]
#
# The shape of the job is sbatch's: --nodes=N alone gives one task per node (the usual
# shape); --ntasks-per-node=T or --ntasks=T (for instance --nodes=1 --ntasks=2) give
# more. Each task runs --cpus-per-task DDS threads, so tasks that share a node should
# share its cores: --cpus-per-task=C with C x (tasks per node) at most its cores.
#
# OPTIONS go to kestro-makelib as they are (--form both, --first K, ...). The folder must
# be one that rank 0's node can write; a shared file system is simplest, since a later
# job, whose first node may be another, continues a lost run with --append.
#
# When the run ends unfinished (a task or node lost, scancel, the time limit), the
# script prints the command that continues it, whichever task was lost, with the
# settings of this job (KESTRO_LAUNCH, KESTRO_MAKELIB, the partition, account and QOS);
# under sbatch it goes into the job's output file. A run that wrote nothing (its tasks
# never started) has nothing to continue: the script says so instead.
#
# KESTRO_MAKELIB  the program (default: kestro-makelib on the PATH)
# KESTRO_LAUNCH   how the tasks start: srun (Slurm starts them, through its PMIx plugin)
#                 or mpirun (Open MPI's launcher, which reads the allocation from Slurm
#                 itself). Unset, srun, or mpirun when srun cannot load its PMIx library:
#                 so it is on a stock Debian, whose slurm plugin needs libpmix-dev for it.
#SBATCH --job-name=kestro-makelib
#SBATCH --nodes=4
#SBATCH --cpus-per-task=16
#SBATCH --time=24:00:00
#SBATCH --output=kestro-makelib-%j.log
set -euo pipefail

if [ $# -lt 3 ]; then
  echo "usage: sbatch [--nodes=N] [--ntasks=T] [--cpus-per-task=C] $0 DEALS SEED FOLDER [kestro-makelib options]" >&2
  exit 2
fi
deals=$1 seed=$2 folder=$3
shift 3
makelib=${KESTRO_MAKELIB:-kestro-makelib}
nodes=${SLURM_JOB_NUM_NODES:-${SLURM_NNODES:-1}}
# Without --ntasks, sbatch gives --ntasks-per-node tasks per node, by default one.
tasks=${SLURM_NTASKS:-$((nodes * ${SLURM_NTASKS_PER_NODE:-1}))}
# DDS threads per task: the cores of the allocation, as Slurm counts them for a task.
threads=${SLURM_CPUS_PER_TASK:-$(nproc)}

# The script as it was submitted (Slurm runs a copy of it), for the command that
# continues the run.
script=$0
if [ -n "${SLURM_JOB_ID:-}" ] && command -v scontrol > /dev/null; then
  submitted=$(scontrol show job "$SLURM_JOB_ID" 2> /dev/null | sed -n 's/^ *Command=\([^ ]*\).*/\1/p' | head -n 1)
  [ -f "${submitted:-}" ] && script=$submitted
fi
arguments=(--deals "$deals" --seed "$seed" --folder "$folder" --threads "$threads" "$@")
echo "kestro-makelib in $tasks task(s) on $nodes node(s), each with $threads DDS threads: ${arguments[*]}"
launcher=${KESTRO_LAUNCH:-}
case "$launcher" in
  "" | srun | mpirun) ;;
  *)
    echo "KESTRO_LAUNCH is srun or mpirun, not '$launcher'" >&2
    exit 2 ;;
esac
# By default srun, unless Slurm's PMIx plugin cannot load its library (a stock Debian
# without libpmix-dev): a step of one task tells, before the run, and mpirun starts the
# tasks inside the allocation instead.
if [ -z "$launcher" ]; then
  launcher=srun
  if ! trial=$(srun --mpi=pmix --nodes=1 --ntasks=1 --cpus-per-task=1 true 2>&1) &&
    grep -q 'can not load PMIx library\|Cannot create context for mpi/pmix' <<< "$trial"; then
    launcher=mpirun
    echo "slurm_makelib.sh: srun cannot load its PMIx library (Debian's libpmix-dev on every node gives it); the tasks start with mpirun inside the allocation instead"
  fi
fi
case "$launcher" in
  srun)
    launch=(srun --mpi=pmix --nodes="$nodes" --ntasks="$tasks" --cpus-per-task="$threads" "$makelib" "${arguments[@]}") ;;
  mpirun)
    launch=(mpirun -np "$tasks" --bind-to none "$makelib" "${arguments[@]}") ;;
esac

# The continuation: the same job with --append in place of --force, with the settings it
# ran with (the launcher it used too, so that it does not try srun again in vain).
continuation=()
if [ -n "${KESTRO_LAUNCH:-}" ] || [ "$launcher" != srun ]; then continuation+=("KESTRO_LAUNCH=$launcher"); fi
if [ -n "${KESTRO_MAKELIB:-}" ]; then continuation+=("KESTRO_MAKELIB=$KESTRO_MAKELIB"); fi
continuation+=(sbatch)
for setting in partition=SLURM_JOB_PARTITION account=SLURM_JOB_ACCOUNT qos=SLURM_JOB_QOS; do
  variable=${setting#*=}
  if [ -n "${!variable:-}" ]; then continuation+=("--${setting%%=*}=${!variable}"); fi
done
continuation+=("--nodes=$nodes" "--ntasks=$tasks" "--cpus-per-task=$threads" "$script" "$deals" "$seed" "$folder")
for option in "$@"; do
  [ "$option" = --force ] || [ "$option" = --append ] || continuation+=("$option")
done
continuation+=(--append)

# The library files as they are before the run: a run that leaves them so never started.
library_files() { stat -c '%n %s %y' "$folder"/Library.* 2> /dev/null || true; }
before=$(library_files)

# The step runs in the background so that a signal to this script (scancel, the time
# limit, Ctrl-C) is passed on at once and the script lives to print the continuation.
"${launch[@]}" &
step=$!
trap 'kill -TERM "$step" 2> /dev/null || true' TERM INT
status=0
wait "$step" || status=$?
while kill -0 "$step" 2> /dev/null; do
  status=0
  wait "$step" || status=$?
done
trap - TERM INT

# Status 2 is a refused command line, which --append would not mend.
if [ "$status" -ne 0 ] && [ "$status" -ne 2 ] && [ "$(library_files)" = "$before" ]; then
  echo "slurm_makelib.sh: the run did not start (status $status): nothing in $folder was written, so there is nothing to continue; once the cause above is mended, submit the same command again"
elif [ "$status" -ne 0 ] && [ "$status" -ne 2 ]; then
  quoted=$(printf '%q ' "${continuation[@]}")
  held=""
  for file in Library.bin:26 Library.asc:89 Library.zrd:23; do
    name=${file%:*} length=${file#*:}
    [ -f "$folder/$name" ] || continue
    held+="${held:+, }$name $(($(stat -c %s "$folder/$name") / length)) whole records"
  done
  echo "slurm_makelib.sh: the run ended unfinished (status $status); ${held:-its folder cannot be seen from here}"
  echo "slurm_makelib.sh: To continue: ${quoted% }"
fi
exit "$status"
