#!/bin/sh
# A soak of zorv-check as a Slurm array: each task of the array (numbered
# from 1) runs its shard of the run and writes its own JUnit report, beside
# its output in the directory the array was submitted from.  zorv-check's
# arguments follow the script's name, the run's --seed among them; the
# tasks take zorv-check from the PATH that sbatch passes them:
#
#   sbatch check/soak.sbatch toom6h_mul --sizes 3000-30000 --for 2h --seed 777
#
# The shards follow the size of the array: sbatch --array=1-N gives N.
#SBATCH --array=1-32
#SBATCH --time=02:10:00
#SBATCH --output=zorv-check-%A-%a.out
exec zorv-check "$@" --shard "$SLURM_ARRAY_TASK_ID/$SLURM_ARRAY_TASK_COUNT" \
  --junit "zorv-check-$SLURM_ARRAY_JOB_ID-$SLURM_ARRAY_TASK_ID.xml"
