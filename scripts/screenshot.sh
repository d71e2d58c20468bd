#!/usr/bin/env bash
# Takes screenshots under Xvfb, running on the emulated device: the mixer application's mixer,
# setup and about views with the device plugged and unplugged, its file menu and a question box
# under a Japanese locale, an effect window of each kind
# (channel strip, guitar amp, reverb) with the project's panels, and its update, scene store and
# scene import dialogs; the stand-in brand host's hardware setup window (settings and reverb
# pages), input panes (a mono input and the pair 5/6), its message box telling the person a
# project's mixer state was not restored, and an insert's effect-editor window with the test editor
# plug-in inside, and with the mono channel strip's own editor (also on the X display); the channel
# strip's editor in both builds (normal, with the morph-data browser open, with the about box,
# detached); the reverb editor of the hall, room and plate builds (box open at 4 s, closed at 25 s,
# the Initial Delay handle held), in the brand host's reverb window, and the X screen with each
# editor shown; and the four guitar-amp plug-in editors in the stand-in VST3 host (plain, with a
# value box, with the about box) and the lead's in the brand host's window. Each picture is taken
# once what it shows has settled. Prints where the PNGs are. Installs missing packages and builds
# first. A step that fails says which and why, with the end of its output, and the script stops.
#   LX62_BUILD_DIR   the build folder (default build/default)
#   LX62_BUILD_JOBS  parallel build jobs (default 4)
set -uo pipefail
cd "$(dirname "$0")/.."

build=${LX62_BUILD_DIR:-build/default}
log=$(mktemp "${TMPDIR:-/tmp}/lx62-screenshot-step.XXXXXX")
# Every test run works in a fresh folder of its own; the pictures go to one folder of this run and
# are copied to $build/screenshots when all are drawn.
LX62_SCREENSHOT_DIR=$(mktemp -d "${TMPDIR:-/tmp}/lx62-screenshots.XXXXXX")
export LX62_SCREENSHOT_DIR
trap 'rm -rf "$LX62_SCREENSHOT_DIR" "$log"' EXIT

# step WHAT COMMAND...: runs the command quietly; when it fails, says what failed and shows the
# end of its output.
step() {
    local what=$1
    shift
    echo "screenshot.sh: $what" >&2
    local status=0
    "$@" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        echo "screenshot.sh: FAILED: $what (exit status $status); the end of its output:" >&2
        tail -n 40 "$log" >&2
        exit 1
    fi
}

step "installing missing packages (scripts/setup.sh)" ./scripts/setup.sh
step "configuring $build" cmake --preset default -B "$build"
step "building the picture-taking tests in $build" \
    cmake --build "$build" -j "${LX62_BUILD_JOBS:-4}" --target mixer_app_screenshot mixer_update_screenshot \
    mixer_app_scene_dialogs lx62_dawhost_screens_test lx62_dawhost_editor_window_test \
    lx62_channelstrip_browser_test lx62_reverb_editor_test lx62_guitaramp_editors_test \
    lx62_guitaramp_brand_host_test
for test in mixer_app_screenshot mixer_app_screenshot_japanese mixer_update_screenshot mixer_app_scene_dialogs lx62_dawhost_screens_test \
    lx62_dawhost_x11_test lx62_dawhost_editor_window_test lx62_dawhost_editor_window_x11_test \
    lx62_channelstrip_browser_test lx62_reverb_editor_test lx62_reverb_editor_x11_test; do
    step "drawing the pictures of $test" ctest --test-dir "$build" --output-on-failure -R "^$test\$"
done
step "drawing the guitar amps' editors in the stand-in VST3 host" \
    cmake/run-test.sh lx62_guitaramp_editors_test "$build/plugins/guitaramp/lx62_guitaramp_editors_test" \
    --gtest_filter='*OpensWithItsLayout*'
step "drawing the lead guitar amp's editor in the brand host" \
    cmake/run-test.sh lx62_guitaramp_brand_host_test "$build/plugins/guitaramp/lx62_guitaramp_brand_host_test"

pictures=()
for view in panorel-lx62 panorel-lx62-setup panorel-lx62-about; do
    pictures+=("$view.png" "$view-unplugged.png")
done
for kind in channel-strip guitar-amp reverb; do
    pictures+=("effect-window-$kind.png")
done
pictures+=(update-dialog.png scene-store.png scene-import.png)
# Under a Japanese locale: the file menu on the whole screen and a question box.
pictures+=(panorel-lx62-ja-file-menu.png panorel-lx62-ja-message-box.png)
# Captures of the whole X screen: a pop-up list open, and an effect window opened again after the
# device was unplugged and plugged.
pictures+=(screen-with-popup.png screen-replugged-effect-window.png)
pictures+=(dawhost/AudioHardwareSetupPanel.png dawhost/reverb/AudioHardwareSetupPanel.png
    dawhost/ZelvaneInputHardwareAndTavorin7StyleMixer.png dawhost/ZelvaneInputHardwareAndTavorin7StyleMixer-2.png
    dawhost/x11-display.png dawhost/x11-message.png
    dawhost/editor/ZelvaneVstEditor55.png dawhost/editor-x11-display.png
    dawhost/chstrip/ZelvaneVstEditor55.png dawhost/chstrip-x11-display.png)
for layout in stereo mono; do
    for state in normal browser about detached; do
        pictures+=("chstrip/chstrip-$layout-$state.png")
    done
done
for type in hall room plate; do
    for view in open-4s closed-25s initial-delay-held; do
        pictures+=("reverb/$type-$view.png")
    done
done
pictures+=(reverb/brandhost/ZelvaneVstEditor55.png reverb/x11-display-plate.png)
for model in lead crunch clean drive; do
    for shot in "" -value -about; do
        pictures+=("vintora-$model$shot.png")
    done
done
pictures+=(dawhost/vintora/ZelvaneVstEditor55.png)

missing=0
for picture in "${pictures[@]}"; do
    if [ ! -s "$LX62_SCREENSHOT_DIR/$picture" ]; then
        echo "screenshot.sh: FAILED: the tests passed but drew no $picture" >&2
        missing=1
    fi
done
[ "$missing" -eq 0 ] || exit 1
# The pictures of an earlier run go, so that none of them passes for one of this run.
rm -rf "$build/screenshots"
mkdir -p "$build/screenshots"
cp -R "$LX62_SCREENSHOT_DIR/." "$build/screenshots/"
for picture in "${pictures[@]}"; do
    echo "$build/screenshots/$picture"
done
