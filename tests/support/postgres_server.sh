#!/usr/bin/env bash
# A throw-away PostgreSQL server for the tests.
#   postgres_server.sh start INFO_FILE   initdb into a new temporary folder,
#                                        start the server on a Unix socket
#                                        there, write the folder to INFO_FILE
#   postgres_server.sh restart INFO_FILE restart it (fast: open connections
#                                        are closed), as an administrator does
#   postgres_server.sh stop INFO_FILE    stop it and remove the folder
# The server refuses to run as root, so under root (CI) it runs as nobody.
set -euo pipefail
command=$1
info=$2

bindir=$(pg_config --bindir 2>/dev/null || true)
if [ ! -x "$bindir/initdb" ]; then
  bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
fi
if [ ! -x "$bindir/initdb" ]; then
  echo "postgres_server.sh: initdb not found; install the postgresql package" >&2
  exit 1
fi

as_server_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_server_user=(runuser -u nobody --)
fi

case "$command" in
  start)
    dir=$(mktemp -d "${TMPDIR:-/tmp}/drpg.XXXXXX")
    chmod 700 "$dir"
    if [ "$(id -u)" -eq 0 ]; then chown nobody "$dir"; fi
    # A collation other than bytewise order, so that the store has to ask
    # for code-point order itself.
    locale=C.UTF-8
    if locale -a 2>/dev/null | grep -qi '^en_US.utf8$'; then locale=en_US.UTF-8; fi
    if ! "${as_server_user[@]}" "$bindir/initdb" -D "$dir/data" -U postgres -A trust \
        -E UTF8 --locale="$locale" >"$dir/initdb.log" 2>&1; then
      cat "$dir/initdb.log" >&2
      rm -rf "$dir"
      exit 1
    fi
    # The superuser the tests' projects belong to connects without a
    # password; every other role (the accounts) signs in with SCRAM.
    printf 'local all postgres trust\nlocal all all scram-sha-256\n' >"$dir/data/pg_hba.conf"
    if ! "${as_server_user[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-k $dir -c listen_addresses='' -c max_connections=200 -c fsync=off \
            -c synchronous_commit=off -c full_page_writes=off" start >/dev/null; then
      cat "$dir/server.log" >&2 || true
      rm -rf "$dir"
      exit 1
    fi
    echo "$dir" >"$info"
    echo "PostgreSQL test server in $dir"
    ;;
  restart)
    dir=$(cat "$info")
    "${as_server_user[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -m fast -w -t 60 \
      restart >/dev/null
    ;;
  stop)
    [ -f "$info" ] || exit 0
    dir=$(cat "$info")
    "${as_server_user[@]}" "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
    rm -rf "$dir" "$info"
    ;;
  *)
    echo "usage: postgres_server.sh start|restart|stop INFO_FILE" >&2
    exit 2
    ;;
esac
