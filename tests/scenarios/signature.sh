#!/bin/bash
# The course of a thousand seeded games of computers, folded into one value, is the value
# committed beside this script: in every build, under every compiler and optimisation, and on
# any number of threads. A change that alters the course of games changes the committed value
# in the same commit, and says why.
# Usage: signature.sh PATH_TO_zarubatosu
set -u
bin=${1:?usage: signature.sh PATH_TO_zarubatosu}
expected=$(cat "$(dirname "$0")/signature.expected")

actual=$("$bin" --simulate 1000 --seed 1 --signature 2> /dev/null)
if [[ $actual != "$expected" ]]; then
  echo "FAIL: the signature of --simulate 1000 --seed 1 is '$actual', not '$expected'"
  exit 1
fi
one=$("$bin" --simulate 40 --seed 7 --signature --jobs 1 2> /dev/null)
many=$("$bin" --simulate 40 --seed 7 --signature --jobs 7 2> /dev/null)
if [[ -z $one || $one != "$many" ]]; then
  echo "FAIL: 40 games on 1 thread give '$one', on 7 threads '$many'"
  exit 1
fi
echo "PASS"
