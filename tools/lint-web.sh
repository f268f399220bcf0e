#!/bin/sh
# lint-web.sh: lints the report page's JavaScript (and the scripts that test it), HTML and CSS with the npm
# packages pinned in package.json, which `make deps-web` installs.
set -eu
cd "$(dirname "$0")/.."
bin=node_modules/.bin
for tool in eslint htmlhint stylelint; do
    [ -x "$bin/$tool" ] || { echo "lint-web: $tool is not installed: make deps-web installs it (npm ci)" >&2; exit 1; }
done
"$bin/eslint" --max-warnings 0
"$bin/htmlhint" cli/outputs/report/page/report.html
"$bin/stylelint" cli/outputs/report/page/report.css
echo "lint-web: the report page's JavaScript, HTML and CSS are clean"
