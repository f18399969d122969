import assert from "node:assert/strict";
import { readdirSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

import { checkManifests, quantity, readManifests } from "../check-k8s.mjs";

const SCHEMAS = fileURLToPath(new URL("../../packaging/k8s-schema", import.meta.url));
const MANIFESTS = fileURLToPath(new URL("../../../packaging/k8s", import.meta.url));

function shipped() {
  const files = readdirSync(MANIFESTS).filter((f) => f.endsWith(".yaml")).map((f) => join(MANIFESTS, f));
  const { documents, faults } = readManifests(files);
  assert.deepEqual(faults, []);
  return documents;
}

const byKind = (documents, kind) => documents.find((d) => d.doc.kind === kind).doc;

test("the shipped Job, its deck list and its network policy are valid", () => {
  assert.deepEqual(checkManifests(SCHEMAS, shipped()), []);
});

test("each fault a cluster would refuse, or a batch would suffer, is found", () => {
  const cases = [
    ["a misspelt field", (d) => { byKind(d, "Job").spec.template.spec.containers[0].resource = {}; }, /additional properties \(resource\)/],
    ["a Job restarting Always", (d) => { byKind(d, "Job").spec.template.spec.restartPolicy = "Always"; }, /restartPolicy/],
    ["a bad quantity", (d) => { byKind(d, "Job").spec.template.spec.containers[0].resources.limits.memory = "1.5 GB"; }, /memory/],
    ["requests above limits", (d) => { byKind(d, "Job").spec.template.spec.containers[0].resources.requests.cpu = "3"; }, /above its limit/],
    ["completions not the deck count", (d) => { byKind(d, "Job").spec.completions = 4; }, /completions is 4, the deck list has 3/],
    ["two decks of one name", (d) => { byKind(d, "ConfigMap").data["decks.txt"] += "intro.odp\n"; }, /share the name intro/],
    ["a deck outside in/", (d) => { byKind(d, "ConfigMap").data["decks.txt"] = "a.pptx\n../b.pptx\nc.odp\n"; }, /no plain file name/],
    ["a mount of no volume", (d) => { byKind(d, "Job").spec.template.spec.containers[0].volumeMounts[0].name = "deck"; }, /mounts deck, which is no volume/],
    ["no deadline", (d) => { delete byKind(d, "Job").spec.activeDeadlineSeconds; }, /no activeDeadlineSeconds/],
    ["root allowed", (d) => { byKind(d, "Job").spec.template.spec.securityContext.runAsNonRoot = false; }, /may run as root/],
    ["every index the same deck", (d) => { byKind(d, "Job").spec.template.spec.containers[0].args = ["slidora-cli --help"]; }, /JOB_COMPLETION_INDEX/],
    ["a policy for other pods", (d) => { byKind(d, "NetworkPolicy").spec.podSelector.matchLabels = { app: "x" }; }, /does not select/],
    ["a policy letting traffic through", (d) => { byKind(d, "NetworkPolicy").spec.egress = [{}]; }, /egress/],
  ];
  for (const [what, change, fault] of cases) {
    const documents = shipped();
    change(documents);
    const faults = checkManifests(SCHEMAS, documents);
    assert.ok(faults.some((f) => fault.test(f)), `${what}: ${JSON.stringify(faults)}`);
  }
});

test("quantities are read in base units", () => {
  assert.equal(quantity("500m"), 0.5);
  assert.equal(quantity("1536Mi"), 1536 * 2 ** 20);
  assert.equal(quantity("2"), 2);
  assert.ok(Number.isNaN(quantity("2 GB")));
});
