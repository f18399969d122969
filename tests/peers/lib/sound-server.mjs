// A sound output for a headless browser, as every visitor's computer has
// one: a private PulseAudio server playing into a null sink. Headless Firefox
// keeps every audio context suspended on a machine without a sound server,
// whatever the page does. The server listens on a socket in a folder only
// this user can enter, and it ends with the run (or, should the run be
// killed, a minute after its last client left).
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const START_TIMEOUT_MS = 10000;

export async function startSoundServer(session) {
  const folder = mkdtempSync(join(tmpdir(), "page-play-sound-"));
  session.cleanups.push(() => rmSync(folder, {recursive: true, force: true}));
  const socket = join(folder, "native");
  const server = spawn("pulseaudio", ["--daemonize=no", "-n", "--exit-idle-time=60", "--disable-shm=yes",
    "--log-target=stderr", "--log-level=error", "--load=module-null-sink",
    `--load=module-native-protocol-unix socket=${socket} auth-anonymous=1`],
  {env: {...process.env, HOME: folder, XDG_RUNTIME_DIR: folder, XDG_CONFIG_HOME: folder}, stdio: ["ignore", "ignore", "pipe"]});
  let complaint = "";
  server.stderr.on("data", (d) => { complaint += d; });
  const ended = new Promise((resolve) => server.once("exit", resolve));
  session.cleanups.push(async () => {
    if (server.exitCode === null && server.signalCode === null) server.kill("SIGTERM");
    await ended;
  });
  const start = Date.now();
  while (!existsSync(socket)) {
    if (server.exitCode !== null || Date.now() - start > START_TIMEOUT_MS) {
      throw new Error(`the sound server did not start: ${complaint.trim() || "no socket"}`);
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  return `unix:${socket}`;
}
