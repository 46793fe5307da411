#!/bin/sh
# make-test-ca.sh OUTDIR: a throw-away certificate authority for the loopback HTTPS test servers.
# Writes ca.pem, server.pem and server.key (a server certificate for 127.0.0.1 and localhost), and
# other-host.pem and other-host.key (signed by the same CA for a name no test connects to).
# Keys are unencrypted P-256 keys: they live only in the test's build folder.
set -eu
out=${1:?usage: make-test-ca.sh OUTDIR}
mkdir -p "$out"
cd "$out"
umask 077

openssl req -x509 -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 30 \
  -subj "/CN=Zuvo updater test CA" -keyout ca.key -out ca.pem \
  -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null

issue() {  # issue NAME SUBJECT_ALT_NAMES
  openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
    -subj "/CN=$1" -keyout "$1.key" -out "$1.csr" 2>/dev/null
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\nsubjectAltName=%s\n' \
    "$2" > "$1.ext"
  openssl x509 -req -in "$1.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -days 30 \
    -extfile "$1.ext" -out "$1.pem" 2>/dev/null
  rm -f "$1.csr" "$1.ext"
}
issue server "IP:127.0.0.1,DNS:localhost"
issue other-host "DNS:not-this-host.invalid"
chmod 644 ca.pem server.pem other-host.pem
