// The page that plays one movie in a Ruffle player of exactly the stage
// size at the page's top left corner, so page pixels are stage pixels.
export const RUFFLE_CONFIG = {
  autoplay: "on",
  splashScreen: false,
  unmuteOverlay: "hidden",
  letterbox: "off",
  contextMenu: "off",
  // The software WebGL path shows a "hardware acceleration" notice that
  // swallows the first click; the canvas renderer has none.
  preferredRenderer: "canvas",
  logLevel: "warn",
  warnOnUnsupportedContent: false,
  showSwfDownload: false,
  openUrlMode: "deny",
  // Our pages answer the slide each resting frame reports (an FSCommand);
  // so does this one, which needs both settings. openUrlMode still keeps the
  // movie from opening anything.
  allowNetworking: "all",
  allowScriptAccess: true,
};

export function playerPage(width, height) {
  return `<!doctype html>
<html><head><meta charset="utf-8">
<style>html, body { margin: 0; padding: 0; overflow: hidden; background: #000; }
#player { display: block; width: ${width}px; height: ${height}px; }</style>
<script>window.RufflePlayer = {config: ${JSON.stringify(RUFFLE_CONFIG)}};</script>
<script src="/ruffle/ruffle.js"></script>
</head><body>
<script>
  const player = window.RufflePlayer.newest().createPlayer();
  player.id = "player";
  // The slide each resting frame reports, as our pages take it.
  player.onFSCommand = (command) => command === "slide";
  document.body.appendChild(player);
  window.movieState = "loading";
  player.addEventListener("loadeddata", () => { window.movieState = "loaded"; });
  player.ruffle().load({url: "/movie.swf"}).catch((e) => { window.movieState = "failed: " + e; });
</script>
</body></html>`;
}
