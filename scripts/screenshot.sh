#!/usr/bin/env bash
# Takes screenshots of the mixer application's main window under Xvfb, running on the emulated
# device: the mixer, setup and about views with the device plugged and unplugged, and an effect
# window of each kind (channel strip, guitar amp, reverb) with the project's panels; and the stand-in
# brand host's hardware setup window (settings and reverb pages), input panes (a mono input and
# the pair 5/6), its message box telling the person a project's mixer state was not restored, and
# an insert's effect-editor window with the test editor plug-in inside, and with the mono channel
# strip's own editor (also on the X display); the channel strip's editor in both builds (normal,
# with the morph-data browser open, with the about box, detached); the reverb editor of the hall,
# room and plate builds (box open at 4 s, closed at 25 s, the Initial Delay handle held), in the
# brand host's reverb window, and the X screen with each editor shown; and the four guitar-amp
# plug-in editors in the stand-in VST3 host (plain, with a value box, with the about box) and the
# lead's in the brand host's window. Prints where the PNGs are. Installs missing packages and builds
# first.
#   LX62_BUILD_DIR   the build folder (default build/default)
#   LX62_BUILD_JOBS  parallel build jobs (default 4)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

build=${LX62_BUILD_DIR:-build/default}
cmake --preset default -B "$build" >/dev/null
cmake --build "$build" -j "${LX62_BUILD_JOBS:-4}" --target mixer_app_screenshot lx62_dawhost_screens_test \
    lx62_dawhost_editor_window_test lx62_channelstrip_browser_test lx62_reverb_editor_test \
    lx62_guitaramp_editors_test lx62_guitaramp_brand_host_test
# Every test run works in a fresh folder of its own; the pictures go to one folder of this run and
# are copied to $build/screenshots when all are drawn.
LX62_SCREENSHOT_DIR=$(mktemp -d "${TMPDIR:-/tmp}/lx62-screenshots.XXXXXX")
export LX62_SCREENSHOT_DIR
trap 'rm -rf "$LX62_SCREENSHOT_DIR"' EXIT
ctest --test-dir "$build" --output-on-failure \
    -R '^(mixer_app_screenshot|lx62_dawhost_screens_test|lx62_dawhost_x11_test|lx62_dawhost_editor_window_test|lx62_dawhost_editor_window_x11_test|lx62_channelstrip_browser_test|lx62_reverb_editor_test|lx62_reverb_editor_x11_test)$' \
    >/dev/null
cmake/run-test.sh lx62_guitaramp_editors_test "$build/plugins/guitaramp/lx62_guitaramp_editors_test" \
    --gtest_filter='*OpensWithItsLayout*' >/dev/null
cmake/run-test.sh lx62_guitaramp_brand_host_test "$build/plugins/guitaramp/lx62_guitaramp_brand_host_test" >/dev/null
mkdir -p "$build/screenshots"
cp -R "$LX62_SCREENSHOT_DIR/." "$build/screenshots/"
for view in panorel-lx62 panorel-lx62-setup panorel-lx62-about; do
    echo "$build/screenshots/$view.png"
    echo "$build/screenshots/$view-unplugged.png"
done
for kind in channel-strip guitar-amp reverb; do
    echo "$build/screenshots/effect-window-$kind.png"
done
# Captures of the whole X screen: a pop-up list open, and an effect window opened again after the
# device was unplugged and plugged.
echo "$build/screenshots/screen-with-popup.png"
echo "$build/screenshots/screen-replugged-effect-window.png"
for page in "" reverb/; do
    echo "$build/screenshots/dawhost/${page}AudioHardwareSetupPanel.png"
done
echo "$build/screenshots/dawhost/ZelvaneInputHardwareAndTavorin7StyleMixer.png"
echo "$build/screenshots/dawhost/ZelvaneInputHardwareAndTavorin7StyleMixer-2.png"
echo "$build/screenshots/dawhost/x11-display.png"
echo "$build/screenshots/dawhost/x11-message.png"
echo "$build/screenshots/dawhost/editor/ZelvaneVstEditor55.png"
echo "$build/screenshots/dawhost/editor-x11-display.png"
echo "$build/screenshots/dawhost/chstrip/ZelvaneVstEditor55.png"
echo "$build/screenshots/dawhost/chstrip-x11-display.png"
for layout in stereo mono; do
    for state in normal browser about detached; do
        echo "$build/screenshots/chstrip/chstrip-$layout-$state.png"
    done
done
for type in hall room plate; do
    for view in open-4s closed-25s initial-delay-held; do
        echo "$build/screenshots/reverb/$type-$view.png"
    done
done
echo "$build/screenshots/reverb/brandhost/ZelvaneVstEditor55.png"
echo "$build/screenshots/reverb/x11-display-plate.png"
for model in lead crunch clean drive; do
    for shot in "" -value -about; do
        echo "$build/screenshots/vintora-$model$shot.png"
    done
done
echo "$build/screenshots/dawhost/vintora/ZelvaneVstEditor55.png"
