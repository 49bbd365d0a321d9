// The server as published agent-protocol clients meet it: the TypeScript
// SDK's Client over its stdio transport, and the inspector's command line.
// The packages come from this folder's lockfile, installed into the build
// tree by scripts/setup.sh (TARVO_MCP_CLIENTS_DIR); CTest runs this file as
// mcp_clients with TARVO_CLI_PROGRAM and TARVO_MCP_TEST_SERVER set.
import { test } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { execFile } from "node:child_process";
import { existsSync } from "node:fs";
import path from "node:path";

const clientsDir = process.env.TARVO_MCP_CLIENTS_DIR;
const program = process.env.TARVO_CLI_PROGRAM;
const testServer = process.env.TARVO_MCP_TEST_SERVER;
assert.ok(clientsDir && existsSync(path.join(clientsDir, "node_modules")),
  `the client packages are missing in ${clientsDir}: run scripts/setup.sh`);
const require = createRequire(path.join(clientsDir, "package.json"));
const { Client } = require("@modelcontextprotocol/sdk/client/index.js");
const { StdioClientTransport } = require("@modelcontextprotocol/sdk/client/stdio.js");
const { CallToolResultSchema, LATEST_PROTOCOL_VERSION } = require("@modelcontextprotocol/sdk/types.js");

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

test("the inspector's command line lists tools with their annotations", async () => {
  const output = await runInspector([testServer, "--method", "tools/list"]);
  const listed = JSON.parse(output).tools.map((tool) => [tool.name, tool.annotations.readOnlyHint]);
  assert.deepEqual(listed, [["echo", true], ["slow", false]]);
});
