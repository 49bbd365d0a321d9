// The peer of the server benchmark: a stub agent-protocol server on the
// TypeScript SDK's Server class over its stdio transport, with the same
// cheap "echo" tool as the test server. Takes the client packages' folder
// (scripts/setup.sh installs them into the build tree) as its argument and,
// optionally, a JSON file {"tools": [...]} whose tools it lists instead.
import { createRequire } from "node:module";
import { readFileSync } from "node:fs";
import path from "node:path";

const require = createRequire(path.join(process.argv[2], "package.json"));
const { Server } = require("@modelcontextprotocol/sdk/server/index.js");
const { StdioServerTransport } = require("@modelcontextprotocol/sdk/server/stdio.js");
const { ListToolsRequestSchema, CallToolRequestSchema } = require("@modelcontextprotocol/sdk/types.js");

const server = new Server({ name: "stub", version: "1.0.0" }, { capabilities: { tools: {} } });
const listed = process.argv[3]
  ? JSON.parse(readFileSync(process.argv[3], "utf8")).tools
  : [{ name: "echo", description: "Answers its arguments", inputSchema: { type: "object" } }];
server.setRequestHandler(ListToolsRequestSchema, async () => ({ tools: listed }));
server.setRequestHandler(CallToolRequestSchema, async (request) => ({
  content: [{ type: "text", text: JSON.stringify(request.params.arguments ?? {}) }],
}));
await server.connect(new StdioServerTransport());
