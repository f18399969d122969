// Script evaluation in a page that leaves the page as a visitor leaves it
// before the first click: puppeteer's own evaluate() marks every call as a
// user gesture (CDP userGesture, BiDi userActivation), which would lift the
// browser's autoplay block. Here the protocols are asked directly, with the
// gesture off. The expression's value travels as JSON.
export async function quietEvaluator(page, kind) {
  if (kind === "chromium") {
    const cdp = await page.createCDPSession();
    return async (expression) => {
      const reply = await cdp.send("Runtime.evaluate", {expression: wrap(expression), awaitPromise: true,
        returnByValue: true, userGesture: false});
      if (reply.exceptionDetails) throw new Error(`page script failed: ${reply.exceptionDetails.text}`);
      return JSON.parse(reply.result.value);
    };
  }
  return async (expression) => {
    const realm = page.mainFrame().browsingContext.defaultRealm;
    const reply = await realm.evaluate(wrap(expression), true, {userActivation: false, resultOwnership: "none"});
    if (reply.type === "exception") throw new Error(`page script failed: ${reply.exceptionDetails.text}`);
    return JSON.parse(reply.result.value);
  };
}

function wrap(expression) {
  return `(async () => JSON.stringify(await (${expression})))()`;
}
