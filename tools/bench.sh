#!/usr/bin/env bash
# Runs the benchmarks under a fresh copy of the test bed's prefix and its display (Xvfb when there
# is none). Usage: tools/bench.sh [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$root/build}
bash "$here/install-deps.sh"
bash "$here/build.sh" --tests
. "$here/wine-env.sh"
z7_begin_run || exit 1
z7_fresh_prefix
z7_check_32bit_windows "$BUILD_DIR/tools/probe32.exe" || exit 1
z7_start_display
z7_start_wineserver
if emulator=$(z7_emulator); then
  echo "[bench] 32-bit code runs under user-mode emulation here ($emulator): these figures are not native"
fi
wine "$BUILD_DIR/bench/bench_unpack.exe"
wine "$BUILD_DIR/bench/bench_setup.exe" "${1:-7}"
wine "$BUILD_DIR/bench/bench_link_road.exe"
wine "$BUILD_DIR/bench/bench_tool_launch.exe"
wine "$BUILD_DIR/bench/bench_images.exe"
wine "$BUILD_DIR/bench/bench_svg.exe"
wine "$BUILD_DIR/bench/bench_markup.exe"
wine "$BUILD_DIR/bench/bench_markup_object.exe"
wine "$BUILD_DIR/bench/bench_markup_elements.exe"
wine "$BUILD_DIR/bench/bench_markup_build.exe"
wine "$BUILD_DIR/bench/bench_markup_scroll.exe"
wine "$BUILD_DIR/bench/bench_markup_page.exe"
wine "$BUILD_DIR/bench/bench_skin.exe"
wine "$BUILD_DIR/bench/bench_api_hook.exe"
wine "$BUILD_DIR/bench/bench_themes.exe"
wine "$BUILD_DIR/bench/bench_commandbars.exe"
wine "$BUILD_DIR/bench/bench_keyboard_tips.exe"
wine "$BUILD_DIR/bench/bench_frame_layout.exe"
wine "$BUILD_DIR/bench/bench_flat_themes.exe"
wine "$BUILD_DIR/bench/bench_scrollbar.exe"
wine "$BUILD_DIR/bench/bench_popup.exe"
wine "$BUILD_DIR/bench/bench_tabs_paint.exe"
wine "$BUILD_DIR/bench/bench_tabs_layout.exe"
wine "$BUILD_DIR/bench/bench_buttons.exe"
wine "$BUILD_DIR/bench/bench_gallery.exe"
wine "$BUILD_DIR/bench/bench_persistence.exe"
wine "$BUILD_DIR/bench/bench_shared_popups.exe"
wine "$BUILD_DIR/bench/bench_ribbon_theme.exe"
wine "$BUILD_DIR/bench/bench_frame_hook.exe"
wine "$BUILD_DIR/bench/bench_modern_frame.exe"
wine "$BUILD_DIR/bench/bench_frame_shadow.exe"
wine "$BUILD_DIR/bench/bench_theme_paint.exe"
wine "$BUILD_DIR/bench/bench_ribbon_system_popup.exe" "${1:-5}"
wine "$BUILD_DIR/bench/bench_ribbon.exe"
wine "$BUILD_DIR/bench/bench_ribbon_flat_paint.exe"
wine "$BUILD_DIR/bench/bench_ribbon_markup_parts.exe" "${1:-7}"
wine "$BUILD_DIR/bench/bench_ribbon_backstage.exe" "${1:-5}"
