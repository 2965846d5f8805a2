// A WebSocket peer on 127.0.0.1 for the connection tests, built on the npm package ws. It relays:
// every event goes to stdout as one line, every line on stdin is a command.
//   out: LISTENING <port> | CONNECTION <n> | RECV <n> <text> | CLOSED <n> <code>
//   in:  SEND <n> <text> | BIG <n> <bytes> | CLOSE <n> <code> | REJECT on|off | STALL on|off | QUIT
// <n> numbers the connections from 1. Usage: node ws_peer.js [--tls CERT KEY]
'use strict';
const fs = require('fs');
const http = require('http');
const https = require('https');
const readline = require('readline');
const {WebSocketServer} = require('ws');

const args = process.argv.slice(2);
const tls = args[0] === '--tls';
const server = tls ?
    https.createServer({cert: fs.readFileSync(args[1]), key: fs.readFileSync(args[2])}) :
    http.createServer();
const wss = new WebSocketServer({noServer: true, maxPayload: 64 * 1024 * 1024});
const sockets = new Map();
const stalled = [];
let count = 0;
let reject = false;
let stall = false;

const say = (line) => process.stdout.write(line + '\n');

server.on('upgrade', (request, socket, head) => {
  if (stall) {
    stalled.push(socket);  // accepted, never answered
    return;
  }
  if (reject) {
    socket.end('HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n');
    return;
  }
  wss.handleUpgrade(request, socket, head, (ws) => {
    const n = ++count;
    sockets.set(n, ws);
    say(`CONNECTION ${n}`);
    ws.on('message', (data) => say(`RECV ${n} ${data.toString()}`));
    ws.on('close', (code) => say(`CLOSED ${n} ${code}`));
    ws.on('error', () => {});
  });
});

readline.createInterface({input: process.stdin}).on('line', (line) => {
  const [command, a, ...rest] = line.split(' ');
  const ws = sockets.get(Number(a));
  if (command === 'SEND' && ws)
    ws.send(rest.join(' '));
  else if (command === 'BIG' && ws)
    ws.send('A'.repeat(Number(rest[0])));
  else if (command === 'CLOSE' && ws)
    ws.close(Number(rest[0]));
  else if (command === 'REJECT')
    reject = a === 'on';
  else if (command === 'STALL')
    stall = a === 'on';
  else if (command === 'QUIT')
    process.exit(0);
});
process.stdin.on('end', () => process.exit(0));

server.listen(0, '127.0.0.1', () => say(`LISTENING ${server.address().port}`));
