// eslint.config.js: the report page's scripts run in the browser as plain scripts; the tests and tools run in Node.
"use strict";
const js = require("@eslint/js");
const globals = require("globals");

module.exports = [
    { ignores: ["build/**", "node_modules/**"] },
    js.configs.recommended,
    {
        rules: {
            "no-var": "error",
            "prefer-const": "error",
            eqeqeq: "error",
            "no-implicit-globals": "error",
            strict: ["error", "safe"],
        },
    },
    {
        files: ["cli/outputs/report/page/**/*.js"],
        languageOptions: { sourceType: "script", globals: { ...globals.browser, module: "readonly" } },
    },
    {
        files: ["tests/report/**/*.js", "bench/**/*.js", "tools/**/*.js", "eslint.config.js"],
        languageOptions: { sourceType: "commonjs", globals: globals.node },
    },
];
