#!/usr/bin/env node
// Checks Kubernetes manifests without a cluster: every YAML document against
// the trimmed, closed JSON schema of its kind (ajv), then what a schema
// cannot see across documents: an Indexed Job's completions against its deck
// list, mounts against volumes, requests against limits, the network policy
// against the pods' labels.
//   node check-k8s.mjs SCHEMA_DIR MANIFEST...
// Exit 0: valid. Exit 1: one line "invalid: FILE: reason" per fault.
// Exit 2: usage error.
import { readFileSync } from "node:fs";
import { join } from "node:path";

import Ajv from "ajv";
import { parseAllDocuments } from "yaml";

const schemaFiles = {
  "batch/v1 Job": "batch-v1-job.json",
  "v1 ConfigMap": "v1-configmap.json",
  "networking.k8s.io/v1 NetworkPolicy": "networking-v1-networkpolicy.json",
};

// A quantity in base units (cores, bytes).
export function quantity(value) {
  if (typeof value === "number") return value;
  const m = /^\+?([0-9.]+)([a-zA-Z]*)$/.exec(String(value));
  if (!m) return NaN;
  const units = {
    "": 1, m: 1e-3, k: 1e3, M: 1e6, G: 1e9, T: 1e12,
    Ki: 2 ** 10, Mi: 2 ** 20, Gi: 2 ** 30, Ti: 2 ** 40,
  };
  return m[2] in units ? Number(m[1]) * units[m[2]] : NaN;
}

// The faults of the documents given as [{file, doc}], as strings.
export function checkManifests(schemaDir, documents) {
  const faults = [];
  const ajv = new Ajv({ allErrors: true, strict: false });
  const validators = {};
  for (const { file, doc } of documents) {
    const key = `${doc?.apiVersion} ${doc?.kind}`;
    if (!(key in schemaFiles)) {
      faults.push(`${file}: no schema for ${key}`);
      continue;
    }
    validators[key] ??= ajv.compile(JSON.parse(readFileSync(join(schemaDir, schemaFiles[key]), "utf8")));
    const validate = validators[key];
    if (!validate(doc))
      for (const e of validate.errors)
        faults.push(`${file}: ${doc.kind} ${e.instancePath || "/"} ${e.message}` +
                    (e.params?.additionalProperty ? ` (${e.params.additionalProperty})` : ""));
  }
  if (faults.length) return faults;

  const configMaps = new Map(documents.filter((d) => d.doc.kind === "ConfigMap")
    .map((d) => [d.doc.metadata.name, d.doc]));
  const policies = documents.filter((d) => d.doc.kind === "NetworkPolicy");
  for (const { file, doc } of documents.filter((d) => d.doc.kind === "Job")) {
    const spec = doc.spec, pod = spec.template.spec;
    const fault = (why) => faults.push(`${file}: ${why}`);
    if (spec.activeDeadlineSeconds === undefined) fault("the Job has no activeDeadlineSeconds");
    if (spec.backoffLimit === undefined) fault("the Job has no backoffLimit");
    if (pod.restartPolicy !== "Never" && spec.podFailurePolicy)
      fault("a podFailurePolicy needs restartPolicy Never");
    const volumes = new Map((pod.volumes ?? []).map((v) => [v.name, v]));
    for (const c of pod.containers) {
      for (const m of c.volumeMounts ?? [])
        if (!volumes.has(m.name)) fault(`container ${c.name} mounts ${m.name}, which is no volume`);
      for (const r of ["cpu", "memory"]) {
        const req = c.resources?.requests?.[r], lim = c.resources?.limits?.[r];
        if (req === undefined || lim === undefined) fault(`container ${c.name} has no ${r} request and limit`);
        else if (!(quantity(req) <= quantity(lim))) fault(`container ${c.name} requests ${req} ${r}, above its limit ${lim}`);
      }
      const user = c.securityContext?.runAsUser ?? pod.securityContext?.runAsUser;
      const nonRoot = c.securityContext?.runAsNonRoot ?? pod.securityContext?.runAsNonRoot;
      if (!nonRoot || user === 0) fault(`container ${c.name} may run as root`);
    }
    for (const v of volumes.values())
      if (v.configMap && !configMaps.has(v.configMap.name))
        fault(`volume ${v.name} names the ConfigMap ${v.configMap.name}, which is not among the manifests`);
    if (spec.completionMode === "Indexed") {
      // One deck per index: the list's lines are the completions.
      const lists = [...volumes.values()].filter((v) => v.configMap && configMaps.has(v.configMap.name))
        .map((v) => configMaps.get(v.configMap.name).data?.["decks.txt"]);
      if (lists.length !== 1 || lists[0] === undefined) {
        fault("an Indexed Job needs one ConfigMap with decks.txt mounted");
      } else {
        const decks = lists[0].split("\n").filter((l) => l !== "");
        if (decks.length !== spec.completions)
          fault(`completions is ${spec.completions}, the deck list has ${decks.length} lines`);
        const stems = new Set();
        for (const d of decks) {
          if (d.includes("/") || d.startsWith(".")) fault(`the deck list names ${d}, which is no plain file name`);
          const stem = d.replace(/\.[^.]*$/, "");
          if (stems.has(stem)) fault(`two decks of the list share the name ${stem}: their movies and reports would meet`);
          stems.add(stem);
        }
      }
      if (!pod.containers.some((c) => [...(c.command ?? []), ...(c.args ?? [])].join(" ").includes("JOB_COMPLETION_INDEX")))
        fault("no container reads JOB_COMPLETION_INDEX: every index would convert the same deck");
    }
    const labels = spec.template.metadata?.labels ?? {};
    for (const p of policies) {
      const wanted = p.doc.spec.podSelector.matchLabels ?? {};
      if (!Object.entries(wanted).every(([k, v]) => labels[k] === v))
        fault(`the network policy ${p.doc.metadata.name} does not select the Job's pods`);
    }
  }
  return faults;
}

export function readManifests(files) {
  const documents = [], faults = [];
  for (const file of files) {
    for (const d of parseAllDocuments(readFileSync(file, "utf8"))) {
      if (d.errors.length) faults.push(`${file}: ${d.errors[0].message.split("\n")[0]}`);
      else if (d.contents !== null) documents.push({ file, doc: d.toJS() });
    }
  }
  return { documents, faults };
}

function main(argv) {
  if (argv.length < 2) {
    process.stderr.write("usage: check-k8s.mjs SCHEMA_DIR MANIFEST...\n");
    return 2;
  }
  const { documents, faults } = readManifests(argv.slice(1));
  faults.push(...(faults.length ? [] : checkManifests(argv[0], documents)));
  for (const f of faults) process.stdout.write(`invalid: ${f}\n`);
  if (!faults.length) process.stdout.write(`valid: ${documents.length} documents\n`);
  return faults.length ? 1 : 0;
}

if (import.meta.url === `file://${process.argv[1]}`) process.exit(main(process.argv.slice(2)));
