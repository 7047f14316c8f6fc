#!/usr/bin/env bash
# Source rules the compiler cannot enforce: the engine stays free of widgets, printers and the
# shell, and every source keeps the repository's format. Exits non-zero on the first breach.
set -euo pipefail
cd "$(dirname "$0")/.."

# Qt's include root is on every target's path, so <QtWidgets/QWidget> would compile inside the
# engine; only this check keeps the engine usable without a display.
if grep -rnE '#\s*include\s*[<"](QtWidgets|QtPrintSupport)[/>]|#\s*include\s*"(app|batch|platform)/' \
     src/engine; then
  echo "check_sources: the engine must not include widget, printer or shell headers (above)." >&2
  exit 1
fi

mapfile -t sources < <(git ls-files '*.cpp' '*.h' 2>/dev/null ||
                        find src tests bench fuzz install tools -name '*.cpp' -o -name '*.h')
if ! clang-format --dry-run -Werror "${sources[@]}"; then
  echo "check_sources: run clang-format -i on the files above." >&2
  exit 1
fi
