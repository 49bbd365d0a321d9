// The server as published agent-protocol clients meet it: the TypeScript
// SDK's Client over its stdio transport, and the inspector's command line.
// The packages come from this folder's lockfile, installed into the build
// tree by scripts/setup.sh (TARVO_MCP_CLIENTS_DIR); CTest runs this file as
// mcp_clients with TARVO_CLI_PROGRAM and TARVO_MCP_TEST_SERVER set.
import { test } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { execFile } from "node:child_process";
import { appendFileSync, copyFileSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, utimesSync }
  from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const clientsDir = process.env.TARVO_MCP_CLIENTS_DIR;
const program = process.env.TARVO_CLI_PROGRAM;
const testServer = process.env.TARVO_MCP_TEST_SERVER;
assert.ok(clientsDir && existsSync(path.join(clientsDir, "node_modules")),
  `the client packages are missing in ${clientsDir}: run scripts/setup.sh`);
const require = createRequire(path.join(clientsDir, "package.json"));
const { Client } = require("@modelcontextprotocol/sdk/client/index.js");
const { StdioClientTransport } = require("@modelcontextprotocol/sdk/client/stdio.js");
const { CallToolResultSchema, LATEST_PROTOCOL_VERSION } = require("@modelcontextprotocol/sdk/types.js");

const here = path.dirname(fileURLToPath(import.meta.url));
const examples = path.resolve(here, "../../../../examples");
const callList = JSON.parse(readFileSync(path.join(here, "calls.json"), "utf8"));
const nodeNames = ["Board", "Square", "Dot", "Red", "Icons"];

// A temporary folder with a copy of the example document and its image.
function exampleFolder() {
  const folder = mkdtempSync(path.join(os.tmpdir(), "tarvo-calls-"));
  copyFileSync(path.join(examples, "Icons.tarvo"), path.join(folder, "Icons.tarvo"));
  copyFileSync(path.join(examples, "Logo.png"), path.join(folder, "Logo.png"));
  return folder;
}

// Every "${name}" in the strings of the value, from the placeholders.
function resolved(value, placeholders) {
  if (typeof value === "string") {
    return value.replace(/\$\{(\w+)\}/g, (whole, name) => (name in placeholders ? placeholders[name] : whole));
  }
  if (Array.isArray(value)) return value.map((item) => resolved(item, placeholders));
  if (value !== null && typeof value === "object") {
    return Object.fromEntries(Object.entries(value).map(([key, item]) => [key, resolved(item, placeholders)]));
  }
  return value;
}

// The ids of the named nodes, wherever the outline holds an object with that name.
function takeNodeIDs(outline, placeholders) {
  if (Array.isArray(outline)) {
    outline.forEach((item) => takeNodeIDs(item, placeholders));
  } else if (outline !== null && typeof outline === "object") {
    if (nodeNames.includes(outline.name) && typeof outline.id === "string") placeholders[outline.name] = outline.id;
    Object.values(outline).forEach((item) => takeNodeIDs(item, placeholders));
  }
}

function startingPlaceholders(folder) {
  const placeholders = { folder, ...callList.defaults };
  for (const name of nodeNames) placeholders[name] = name;
  return placeholders;
}

// The expected value with each "${anyString}" taken from the answer where
// the answer holds a string there.
function withAnyStrings(expected, answer) {
  if (expected === "${anyString}") return typeof answer === "string" ? answer : expected;
  if (Array.isArray(expected)) {
    return expected.map((item, index) => withAnyStrings(item, Array.isArray(answer) ? answer[index] : undefined));
  }
  if (expected !== null && typeof expected === "object") {
    const holder = answer !== null && typeof answer === "object" ? answer : {};
    return Object.fromEntries(Object.entries(expected).map(([key, item]) => [key, withAnyStrings(item, holder[key])]));
  }
  return expected;
}

// What the entry says the call answers.
function checkAnswer(entry, result, placeholders, label) {
  // The images (PNG data) of an answer follow its text.
  const images = result.isError ? 0 : entry.images ?? 0;
  assert.equal(result.content.length, 1 + images, label);
  assert.equal(result.content[0].type, "text", label);
  for (const image of result.content.slice(1)) {
    assert.deepEqual([image.type, image.mimeType], ["image", "image/png"], label);
    assert.equal(Buffer.from(image.data, "base64").subarray(1, 4).toString(), "PNG", label);
  }
  const text = result.content[0].text;
  if ("error" in entry) {
    assert.deepEqual([result.isError, text], [true, resolved(entry.error, placeholders)], label);
  } else {
    assert.equal(result.isError, undefined, `${label}: ${text}`);
    const answer = JSON.parse(text);
    assert.deepEqual(answer, withAnyStrings(resolved(entry.json, placeholders), answer), label);
  }
}

async function connect(command, args) {
  const transport = new StdioClientTransport({ command, args, stderr: "pipe" });
  let negotiated;
  // The client tells a transport that asks for it which revision was agreed.
  transport.setProtocolVersion = (version) => { negotiated = version; };
  const client = new Client({ name: "tarvo-test", version: "1.0.0" });
  await client.connect(transport);
  return { client, negotiated: () => negotiated };
}

test("the SDK client meets TarvoCLI mcp", async () => {
  const { client, negotiated } = await connect(program, ["mcp"]);
  try {
    assert.equal(LATEST_PROTOCOL_VERSION, "2025-11-25");
    assert.equal(negotiated(), "2025-11-25");
    assert.deepEqual(client.getServerVersion(), { name: "tarvo", title: "Tarvo", version: "1.0.1" });
    assert.deepEqual(client.getServerCapabilities(), { tools: { listChanged: false } });
    assert.ok(client.getInstructions().startsWith("Tarvo is a design tool for interface graphics."));
    assert.equal(client.getInstructions().length, 4895);
    assert.deepEqual(await client.ping(), {});
    const { tools } = await client.listTools();
    assert.equal(tools.length, 51);
    assert.equal(tools[0].name, "create_document");
    assert.equal(tools[50].name, "remove_collection_items");
    const readOnly = tools.filter((tool) => tool.annotations.readOnlyHint).map((tool) => tool.name);
    assert.deepEqual(readOnly, ["open_document", "list_documents", "get_outline", "get_node", "find_nodes",
      "describe_type", "get_bounds", "evaluate", "render_preview", "get_component", "list_component_issues",
      "open_collection", "get_collection"]);
    for (const tool of tools) {
      assert.deepEqual(Object.keys(tool.annotations), ["readOnlyHint"], tool.name);
      assert.equal(tool.title, undefined, tool.name);
      assert.equal(tool.outputSchema, undefined, tool.name);
    }
    assert.deepEqual(tools.find((tool) => tool.name === "list_documents").inputSchema,
      { type: "object", properties: {}, required: [], additionalProperties: false });
    // Every schema compiles under JSON Schema 2020-12 and under draft-07.
    const Ajv2020 = require("ajv/dist/2020").default;
    const Ajv07 = require("ajv").default;
    for (const Ajv of [Ajv2020, Ajv07]) {
      const ajv = new Ajv({ strict: true });
      for (const tool of tools) {
        const validate = ajv.compile(tool.inputSchema);
        assert.equal(validate({ unknownMember: 1 }), false, tool.name);
      }
    }
    const unknown = await client.callTool({ name: "foo", arguments: {} });
    assert.deepEqual(unknown, {
      content: [{ type: "text", text: "unknownTool: There is no tool with the name foo" }],
      isError: true,
    });
    const missing = await client.callTool({ name: "open_document", arguments: {} });
    assert.deepEqual(missing, {
      content: [{ type: "text", text: "invalidArguments: open_document needs the parameter path" }],
      isError: true,
    });
  } finally {
    await client.close();
  }
});

test("the SDK client calls every tool as calls.json says", async () => {
  const folder = exampleFolder();
  const { client } = await connect(program, ["mcp"]);
  try {
    const { tools } = await client.listTools();
    assert.deepEqual(callList.calls.map((entry) => entry.tool).sort(), tools.map((tool) => tool.name).sort());
    const placeholders = startingPlaceholders(folder);
    for (const entry of callList.calls) {
      const result = await client.callTool({ name: entry.tool, arguments: resolved(entry.arguments, placeholders) });
      checkAnswer(entry, result, placeholders, entry.tool);
      if (result.isError) continue;
      const answer = JSON.parse(result.content[0].text);
      if (entry.tool === "get_outline") takeNodeIDs(answer, placeholders);
      // A capture names a member, or a path of members and positions ("pages.0.id").
      for (const [name, member] of Object.entries(entry.capture ?? {})) {
        placeholders[name] = member.split(".").reduce((value, key) => value?.[key], answer);
      }
    }
  } finally {
    await client.close();
    rmSync(folder, { recursive: true, force: true });
  }
});

test("the SDK client meets the document tools' edge cases", async () => {
  const folder = exampleFolder();
  const { client } = await connect(program, ["mcp"]);
  const call = async (name, args) => {
    const result = await client.callTool({ name, arguments: args });
    return result.isError ? { error: result.content[0].text } : JSON.parse(result.content[0].text);
  };
  try {
    assert.deepEqual(await call("list_documents", {}), { documents: [], collections: [] });
    assert.deepEqual(await call("create_document", { width: 0, height: 10 }),
      { error: "invalidArguments: width and height must be more than 0" });
    const icons = path.join(folder, "Icons.tarvo");
    assert.equal((await call("open_document", { path: icons })).doc, "doc1");
    assert.equal((await call("open_document", { path: path.join(folder, ".", "Icons.tarvo") })).doc, "doc1");
    assert.deepEqual(await call("undo_last_change", { doc: "doc1" }),
      { error: "nothingToUndo: There is no change to undo. Only the last write tool can be undone" });
    // Another program changes the file after the load.
    appendFileSync(icons, "\n");
    const { mtime } = statSync(icons);
    utimesSync(icons, mtime, new Date(mtime.getTime() + 5000));
    assert.deepEqual(await call("save_document", { doc: "doc1" }), { error: "conflict: The file changed on disk " +
      `after the document was loaded: ${icons}. Call reload_document to get the file on disk, or save with force ` +
      "to replace it" });
    assert.deepEqual(await call("save_document", { doc: "doc1", force: true }),
      { doc: "doc1", path: icons, dirty: false });
    assert.deepEqual(await call("close_document", { doc: "doc1" }), { closed: "doc1" });
    assert.deepEqual(await call("close_document", { doc: "doc1" }),
      { error: "unknownDocument: No open document has the handle doc1. No document is open" });
  } finally {
    await client.close();
    rmSync(folder, { recursive: true, force: true });
  }
});

test("a call cancelled through an AbortSignal ends on the server and gets no answer", async () => {
  const { client } = await connect(testServer, ["3"]);
  try {
    const abort = new AbortController();
    const slow = client.request(
      { method: "tools/call", params: { name: "slow", arguments: { name: "A" } } },
      CallToolResultSchema, { signal: abort.signal, timeout: 600000 });
    const running = await client.callTool({ name: "wait_running", arguments: { count: 1 } });
    assert.equal(running.content[0].text, "A");
    abort.abort("no longer needed");
    await assert.rejects(slow);
    // The slow call ended on the server: nothing runs any more.
    const idle = await client.callTool({ name: "wait_idle", arguments: {} });
    assert.equal(idle.content[0].text, "idle");
    assert.deepEqual(await client.ping(), {});
  } finally {
    await client.close();
  }
});

test("a build cancelled through an AbortSignal leaves whole files only, and the next call runs", async () => {
  const folder = exampleFolder();
  const { client } = await connect(program, ["mcp"]);
  const built = ["icons/Square.png", "icons/Dot.png", "pages/Board.png", "icons/Square@2x.png", "icons/Dot@2x.png",
    "sheets/Icons-sprites.png", "sheets/Icons-sprites.json"];
  const filesBelow = (root) => (existsSync(root)
    ? readdirSync(root, { recursive: true }).filter((name) => statSync(path.join(root, name)).isFile()).sort()
    : []);
  let progress = 0;
  try {
    assert.equal((await client.callTool({ name: "open_document", arguments: { path: path.join(folder, "Icons.tarvo") } }))
      .isError, undefined);
    const abort = new AbortController();
    const cancelled = client.request(
      { method: "tools/call", params: { name: "build_document", arguments: { doc: "doc1", outputFolder: path.join(folder, "cancelled") } } },
      CallToolResultSchema, { signal: abort.signal, onprogress: () => { progress += 1; } });
    abort.abort("no longer needed");
    await assert.rejects(cancelled);
    // The next call runs once the cancelled one has ended; what the cancelled
    // build left are whole files of the build.
    const next = await client.request(
      { method: "tools/call", params: { name: "build_document", arguments: { doc: "doc1", outputFolder: path.join(folder, "next") } } },
      CallToolResultSchema, { onprogress: () => { progress += 1; } });
    assert.equal(next.isError, undefined, next.content[0].text);
    assert.deepEqual(JSON.parse(next.content[0].text).written, built.map((name) => path.join(folder, "next", name)));
    assert.deepEqual(filesBelow(path.join(folder, "next")), [...built].sort());
    for (const name of filesBelow(path.join(folder, "cancelled"))) assert.ok(built.includes(name), name);
    const listed = await client.callTool({ name: "list_documents", arguments: {} });
    assert.equal(JSON.parse(listed.content[0].text).documents[0].dirty, false);
    assert.equal(progress, 0, "no progress notification");
  } finally {
    await client.close();
    rmSync(folder, { recursive: true, force: true });
  }
});

function runInspector(args) {
  const [major, minor] = process.versions.node.split(".").map(Number);
  // 2.12.0 declares node 22.19 as its minimum; 0.15.0 declares none.
  const modern = major > 22 || (major === 22 && minor >= 19);
  const entry = modern
    ? path.join(clientsDir, "node_modules/@modelcontextprotocol/inspector/clients/launcher/build/index.js")
    : path.join(clientsDir, "node_modules/mcp-inspector-before-node-22/cli/build/cli.js");
  return new Promise((resolve, reject) => {
    execFile(process.execPath, [entry, "--cli", ...args], { timeout: 120000 }, (error, stdout, stderr) => {
      if (error) {
        reject(new Error(`${error.message}\n${stderr}`));
      } else {
        resolve(stdout);
      }
    });
  });
}

test("the inspector's command line lists the tools of TarvoCLI mcp", async () => {
  const output = await runInspector([program, "mcp", "--method", "tools/list"]);
  const names = JSON.parse(output).tools.map((tool) => tool.name);
  assert.equal(names.length, 51);
  assert.deepEqual([names[0], names[1], names[50]], ["create_document", "open_document", "remove_collection_items"]);
});

// Each inspector call starts a server of its own: only the create and open
// tools find their collection; the others answer that no collection is open,
// the tools of a document that no document is open, and the tools of neither
// answer as in calls.json, but that the one document opened is doc1 and that
// a list is empty.
test("the inspector's command line calls every tool", async () => {
  const folder = exampleFolder();
  try {
    const placeholders = startingPlaceholders(folder);
    const inspect = async (entry) => {
      const args = [program, "mcp", "--method", "tools/call", "--tool-name", entry.tool];
      for (const [key, value] of Object.entries(resolved(entry.arguments, placeholders))) {
        args.push("--tool-arg", `${key}=${typeof value === "string" ? value : JSON.stringify(value)}`);
      }
      const result = JSON.parse(await runInspector(args));
      const noneOpen = (text) => assert.deepEqual(result, { content: [{ type: "text", text }], isError: true },
        entry.tool);
      if (entry.answer === "unavailable" || ["create_collection", "open_collection"].includes(entry.tool)) {
        checkAnswer(entry, result, placeholders, entry.tool);
      } else if ("collection" in entry.arguments) {
        noneOpen("unknownDocument: No open collection has the handle col1. No collection is open");
      } else if ("doc" in entry.arguments) {
        const handle = resolved(entry.arguments.doc, placeholders);
        noneOpen(`unknownDocument: No open document has the handle ${handle}. No document is open`);
      } else if (entry.tool === "open_document") {
        checkAnswer({ ...entry, json: { ...entry.json, doc: "doc1" } }, result, placeholders, entry.tool);
      } else if (entry.tool === "list_documents") {
        checkAnswer({ ...entry, json: { documents: [], collections: [] } }, result, placeholders, entry.tool);
      } else {
        checkAnswer(entry, result, placeholders, entry.tool);
      }
    };
    // The collection file exists before any other call reads it.
    await inspect(callList.calls.find((entry) => entry.tool === "create_collection"));
    const rest = callList.calls.filter((entry) => entry.tool !== "create_collection");
    for (let start = 0; start < rest.length; start += 4) {
      await Promise.all(rest.slice(start, start + 4).map(inspect));
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test("the inspector's command line lists tools with their annotations", async () => {
  const output = await runInspector([testServer, "--method", "tools/list"]);
  const listed = JSON.parse(output).tools.map((tool) => [tool.name, tool.annotations.readOnlyHint]);
  assert.deepEqual(listed, [["echo", true], ["slow", false]]);
});
