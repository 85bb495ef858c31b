#!/usr/bin/env bash
# Makes the game's placeholder models with the model writer: a skinned column per player class,
# enemy and boss part, with its eight clips, and static boxes for the floor, the walls, the hits,
# the shots, the waves and the effects. Data/Assets holds what this script writes; a test checks
# that it still writes the same.
#   scripts/make-models.sh <model-writer> [assets folder, Data/Assets by default]
set -euo pipefail
writer=$1
assets=${2:-"$(cd "$(dirname "$0")/.." && pwd)/Data/Assets"}
mkdir -p "$assets"

# The clips of an animated model in the order of the animation types, which is the clip numbering
# of animation requests. The first is the model's own; each other one is a file of its own, added
# by a line of the model's config file whose label is the clip's animation type; the file is
# named after the body and the clip's move.
#       label            seconds degrees move
clips=(
  "idle             2.0     8       Idle"
  "walk             0.8     35      Walk"
  "attackSwing      0.4     70      AttackSwing"
  "attackCharge     0.3     25      AttackCharge"
  "attackChargeHold 1.0     30      AttackChargeHold"
  "attackCooldown   0.5     15      AttackCooldown"
  "attackSpecial    0.6     90      SignatureMove"
  "jumpAnim         0.7     50      JumpAnim"
)

# The bodies: every model of a body shares its clip files.
#       body      segments length
bodies=(
  "Humanoid 3        0.6"
  "DuckBoss 4        1.5"
  "FrogPart 2        1.0"
)

# The animated models: each a column of its body's segments.
#       model     body     half width
skinned=(
  "Knight   Humanoid 0.4"
  "Archer   Humanoid 0.3"
  "Ninja    Humanoid 0.28"
  "Lobber   Humanoid 0.45"
  "Brawler  Humanoid 0.5"
  "DuckBoss DuckBoss 2.5"
  "FrogEye  FrogPart 1.5"
  "FrogHand FrogPart 2.0"
)

# The static models: boxes of that size around their centre.
#       model       x    y    z
boxes=(
  "Floor        80   80   2"
  "Wall         2    80   6"
  "Sword        3    0.6  0.3"
  "Arrow        0.15 0.15 1.2"
  "Star         0.6  0.6  0.15"
  "LobShot      0.7  0.7  0.7"
  "Marker       2    2    0.1"
  "Wave         1.5  4    1.2"
  "Emitter      0.8  0.8  0.8"
  "Channel      1    1    0.2"
  "StunMarker   0.4  0.4  0.4"
)

write() {
  "$writer" "$@" || { echo "make-models: the model writer failed on $*" >&2; exit 1; }
}

segments_of() {
  for body in "${bodies[@]}"; do
    read -r name segments length <<< "$body"
    [ "$name" = "$1" ] && { echo "$segments $length"; return; }
  done
  echo "make-models: no body $1" >&2
  exit 1
}

# Each body's clips after the first, as animation files
for body in "${bodies[@]}"; do
  read -r name segments length <<< "$body"
  for clip in "${clips[@]:1}"; do
    read -r label seconds degrees move <<< "$clip"
    write clips "$assets/$name$move.anim" --segments "$segments" --length "$length" --clips 1 \
      --angle "$degrees" --duration "$seconds"
  done
done

# Each animated model with its first clip, and its config naming the others in order
for model in "${skinned[@]}"; do
  read -r name body width <<< "$model"
  read -r segments length <<< "$(segments_of "$body")"
  read -r label seconds degrees move <<< "${clips[0]}"
  write limb "$assets/$name.bin" --segments "$segments" --length "$length" --width "$width" --clips 1 \
    --angle "$degrees" --duration "$seconds"
  config="$assets/$name.config"
  : > "$config"
  for clip in "${clips[@]:1}"; do
    read -r label seconds degrees move <<< "$clip"
    echo "animation $label $body$move.anim" >> "$config"
  done
done

for model in "${boxes[@]}"; do
  read -r name x y z <<< "$model"
  write box "$assets/$name.bin" --size "$x" "$y" "$z"
done
