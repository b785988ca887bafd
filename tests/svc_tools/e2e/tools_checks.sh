# Checks shared by the end-to-end tests of Rendak-svc-control and Rendak-svc-config, on top of
# the Wine harness's library. Each check reports and counts its result, so one run shows every
# message that differs; `finish` fails the test if any did.
source "$WINE_HARNESS_LIB"

failures=0

# run_tool <exe> <args...>: runs a tool under Wine and leaves its standard output, with the line
# ends of the C runtime turned back into "\n", in $output, and its exit code in $status.
run_tool() {
    local exe=$1
    shift
    output=$(wine "$WINE_BIN_DIR/$exe.exe" "$@" </dev/null 2>/dev/null; echo "rc=$?")
    status=${output##*rc=}
    output=${output%rc=*}
    output=${output//$'\r'/}
}

# expect_tool <what> <expected output, printf escapes> <exe> <args...>: the tool prints exactly
# the expected text and exits with 0.
expect_tool() {
    local what=$1 expected
    expected=$(printf "$2"; echo x)
    expected=${expected%x}
    shift 2
    run_tool "$@"
    if [ "$output" != "$expected" ] || [ "$status" != 0 ]; then
        echo "FAIL: $what"
        echo "  command:  $*"
        echo "  expected: $(printf '%q' "$expected") (exit 0)"
        echo "  got:      $(printf '%q' "$output") (exit $status)"
        failures=$((failures + 1))
    else
        echo "ok:   $what"
    fi
}

# expect_file_bytes <what> <expected output, printf escapes, "\n" line ends> <exe> <args...>: the
# tool's output sent to a file is, byte for byte, the expected text in UTF-8 with CR LF line ends.
expect_file_bytes() {
    local what=$1
    printf "$2" | sed 's/$/\r/' >expected.bin
    shift 2
    local exe=$1
    shift
    wine "$WINE_BIN_DIR/$exe.exe" "$@" </dev/null >output.bin 2>/dev/null
    if cmp -s expected.bin output.bin; then
        echo "ok:   $what"
    else
        echo "FAIL: $what"
        echo "  command:  $exe $*"
        echo "  expected: $(od -An -c expected.bin | head -4 | tr -s ' \n' ' ')"
        echo "  got:      $(od -An -c output.bin | head -4 | tr -s ' \n' ' ')"
        failures=$((failures + 1))
    fi
}

# expect_match <what> <extended regex> <text>: an independent view (sc, reg) shows the regex.
expect_match() {
    if grep -Eq -- "$2" <<<"$3"; then
        echo "ok:   $1"
    else
        echo "FAIL: $1"
        echo "  expected to match: $2"
        echo "  got: $3"
        failures=$((failures + 1))
    fi
}

# Wine's own tools, as independent witnesses of what the SCM holds. Wine's sc has no "qc" or
# "qdescription": the configuration is read from the service's registry key, where Wine's SCM
# keeps it.
sc_query() { wine sc query "$1" </dev/null 2>/dev/null | tr -d '\r'; }
service_key() { # nothing when the key does not exist (reg's message goes to stdout)
    local key
    key=$(wine reg query "HKLM\\System\\CurrentControlSet\\Services\\$1" </dev/null 2>/dev/null) ||
        return 0
    tr -d '\r' <<<"$key"
}

# expect_gone <what> <service>: neither Wine's sc nor the registry knows the service any more.
expect_gone() {
    if wine sc query "$2" </dev/null >/dev/null 2>&1; then
        echo "FAIL: $1: sc still finds $2"
        failures=$((failures + 1))
    elif [ -n "$(service_key "$2")" ]; then
        echo "FAIL: $1: the registry still holds $2"
        failures=$((failures + 1))
    else
        echo "ok:   $1"
    fi
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
}
