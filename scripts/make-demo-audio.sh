#!/usr/bin/env bash
# Makes the demo modules' music loops and narrations (content/modules/<m>/audio/*.ogg), the
# plant cell's step narrations, and the spoken tracks that arclass-content muxes into the demo
# video clips (content/narrations/<m>.ogg, help.ogg: keep them under the clips' 4 seconds).
# Run once when the texts or tunes change and commit the result: Vorbis encoding is not
# byte-for-byte repeatable across tool versions, and the committed bundles must stay current.
set -euo pipefail
cd "$(dirname "$0")/../content/modules"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# music FOLDER NOTE... : a 4-second loop of soft tones, one note per half second, twice.
music() {
    local folder=$1; shift
    local parts=()
    for note in "$@" "$@"; do
        sox -n -r 22050 -c 1 "$tmp/n$((${#parts[@]})).wav" synth 0.5 sine "$note" fade q 0.05 0.5 0.1 vol 0.3
        parts+=("$tmp/n$((${#parts[@]})).wav")
    done
    mkdir -p "$folder/audio"
    sox "${parts[@]}" -C 0 "$folder/audio/${folder}_music.ogg"
}

# narration FOLDER TEXT
narration() {
    espeak-ng -v en -s 150 -w "$tmp/voice.wav" "$2"
    sox "$tmp/voice.wav" -r 22050 -c 1 -C 0 "$1/audio/${1}_narration.ogg"
}

music plant_cell C4 E4 G4 E4
narration plant_cell "This is a plant cell. Tap a part to learn its name, or explode the cell to see inside."
# The plant cell's parts clicking back together.
sox -n -r 22050 -c 1 -C 0 plant_cell/audio/plant_cell_join.ogg synth 0.25 sine 300-900 fade q 0.01 0.25 0.1 vol 0.4
music solar_system A3 E4 A4 C5
narration solar_system "This is our solar system. Eight planets orbit the Sun. Tap a planet to learn more about it."

# The plant cell's narrated steps, cued by its step timelines (its narration above closes them).
narration_file() {
    espeak-ng -v en -s 150 -w "$tmp/voice.wav" "$2"
    sox "$tmp/voice.wav" -r 22050 -c 1 -C 0 "$1"
}
narration_file plant_cell/audio/plant_cell_step1.ogg "The cell wall is the stiff outer layer that gives a plant cell its shape."
narration_file plant_cell/audio/plant_cell_step2.ogg "Chloroplasts are the green parts that make food from sunlight."
narration_file plant_cell/audio/plant_cell_step3.ogg "The nucleus controls the cell and holds its genetic information."

# The human eye's activities: a rising chime over the right part, a low buzz over a wrong one.
mkdir -p human_eye/audio
sox -n -r 22050 -c 1 -C 0 human_eye/audio/eye_right.ogg synth 0.3 sine 660-990 fade q 0.01 0.3 0.1 vol 0.4
sox -n -r 22050 -c 1 -C 0 human_eye/audio/eye_wrong.ogg synth 0.3 square 180 fade q 0.01 0.3 0.1 vol 0.25

# The rocket launch's sound effects, played by index (countdown, ignition, separation, flight):
# the count spoken one number a second from ten, a roar, a clunk and a rumble that loops.
mkdir -p rocket_launch/audio
count=()
for word in Ten Nine Eight Seven Six Five Four Three Two One; do
    espeak-ng -v en -s 170 -w "$tmp/word.wav" "$word"
    sox "$tmp/word.wav" -r 22050 -c 1 "$tmp/$word.wav" pad 0 1 trim 0 1
    count+=("$tmp/$word.wav")
done
sox "${count[@]}" -C 0 rocket_launch/audio/rocket_countdown.ogg
sox -n -r 22050 -c 1 -C 0 rocket_launch/audio/rocket_ignition.ogg synth 2.5 brownnoise fade q 0.05 2.5 1.2 vol 0.8
sox -n -r 22050 -c 1 -C 0 rocket_launch/audio/rocket_separation.ogg synth 0.35 sine 220-60 fade q 0.01 0.35 0.2 vol 0.7
sox -n -r 22050 -c 1 -C 0 rocket_launch/audio/rocket_flight.ogg synth 4 brownnoise lowpass 400 vol 0.6

# clip NAME TEXT: a video clip's spoken track; arclass-content cuts what outlasts the clip.
clip() {
    mkdir -p ../narrations
    espeak-ng -v en -s 165 -w "$tmp/voice.wav" "$2"
    sox "$tmp/voice.wav" -r 22050 -c 1 -C 0 "../narrations/$1.ogg"
}
clip digestive_system "The digestive system breaks food down."
clip human_eye "The human eye focuses light to see."
clip human_heart "The heart pumps blood around the body."
clip moon_lander "A lander touches down on the Moon."
clip plant_cell "A plant cell, turning on the stage."
clip plant_challenge "Name the parts of a plant."
clip rocket_launch "A rocket launches into space."
clip simple_pendulum "A simple pendulum swings to and fro."
clip skeleton "The skeleton holds the body up."
clip solar_system "Eight planets orbit the Sun."
clip fractions "Tap the pieces to make a fraction."
clip help "Welcome to arclass. Pick a module to start."

# The digestive system quiz: the spoken organ names, the right and wrong buzzers and messages.
quiz=digestive_system/audio
mkdir -p "$quiz"
for organ in mouth:Mouth salivary_gland:"Salivary gland" oesophagus:Oesophagus stomach:Stomach liver:Liver \
             gall_bladder:"Gall bladder" pancreas:Pancreas small_intestine:"Small intestine" \
             large_intestine:"Large intestine" rectum:Rectum; do
    narration_file "$quiz/digestive_organ_${organ%%:*}.ogg" "Find the ${organ#*:}."
done
sox -n -r 22050 -c 1 -C 0 "$quiz/digestive_correct_buzzer.ogg" synth 0.15 sine 660 : synth 0.25 sine 990 fade q 0.01 0.25 0.05 vol 0.4
sox -n -r 22050 -c 1 -C 0 "$quiz/digestive_incorrect_buzzer.ogg" synth 0.4 square 140 fade q 0.01 0.4 0.1 vol 0.25
narration_file "$quiz/digestive_correct_message.ogg" "Well done! That is right."
narration_file "$quiz/digestive_incorrect_message.ogg" "Not quite. Try again."
narration_file "$quiz/digestive_quiz_done.ogg" "You found every organ of the digestive system."

# The fractions lesson's tap sound.
mkdir -p fractions/audio
sox -n -r 22050 -c 1 -C 0 fractions/audio/fractions_tap.ogg synth 0.08 sine 1200 fade q 0.005 0.08 0.04 vol 0.4
