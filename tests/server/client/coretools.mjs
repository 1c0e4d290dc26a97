// Drives inkwarden-mcp with the official MCP TypeScript SDK client over
// stdio: lists the tools, compiles every input schema with Ajv in strict
// mode, calls each core tool and one that fails. Prints one JSON summary
// line; exits 1 with the reason on the first surprise.
// Usage: node coretools.mjs <server program> <project path>
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import AjvModule from 'ajv';

const Ajv = AjvModule.default ?? AjvModule;
const [serverProgram, projectPath] = process.argv.slice(2);

function fail(message) {
  console.error(message);
  process.exit(1);
}

function textOf(result) {
  if (!Array.isArray(result.content) || result.content.length !== 1 || result.content[0].type !== 'text')
    fail(`a result is not one text item: ${JSON.stringify(result)}`);
  return result.content[0].text;
}

const transport = new StdioClientTransport({
  command: serverProgram,
  args: [projectPath],
  env: { ...process.env },
  stderr: 'pipe',
});
const client = new Client({ name: 'inkwarden-test-client', version: '1.0.0' });
await client.connect(transport);

const { tools } = await client.listTools();
const ajv = new Ajv({ strict: true, allErrors: true });
for (const tool of tools) {
  if (tool.inputSchema?.type !== 'object') fail(`${tool.name}: the input schema is not of type object`);
  try {
    ajv.compile(tool.inputSchema);
  } catch (error) {
    fail(`${tool.name}: ajv refused the input schema: ${error.message}`);
  }
}

const calls = [
  ['property_migration', { action: 'decline' }, false],
  ['get_recent_changes', {}, false],
  ['undo_last', {}, false],
  ['save_project', {}, false],
  ['backup_project', {}, false],
  ['property_migration', { action: 'preview' }, false],
  ['undo_last', {}, true],
];
const results = [];
for (const [name, args, shouldFail] of calls) {
  const result = await client.callTool({ name, arguments: args });
  const failed = result.isError === true;
  if (failed !== shouldFail) fail(`${name}: isError is ${failed}: ${textOf(result)}`);
  results.push({ name, isError: failed, text: textOf(result) });
}

await client.close();
console.log(JSON.stringify({
  server: client.getServerVersion(),
  protocolVersion: transport.protocolVersion ?? null,
  tools: tools.map((tool) => tool.name),
  results,
}));
