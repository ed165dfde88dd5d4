// Validates every .glb below a folder with the standard glTF validator and fails on any error.
// Usage: node validate-gltf.js FOLDER   (the validator is found through NODE_PATH; see scripts/install-node-tools.sh)
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

function findModels(folder) {
    const found = [];
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
        const full = path.join(folder, entry.name);
        if (entry.isDirectory()) found.push(...findModels(full));
        else if (entry.name.endsWith('.glb')) found.push(full);
    }
    return found.sort();
}

async function main() {
    const folder = process.argv[2];
    if (!folder) throw new Error('usage: validate-gltf.js FOLDER');
    const models = findModels(folder);
    if (models.length === 0) throw new Error(`no .glb files below ${folder}`);
    let failed = 0;
    for (const model of models) {
        const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(model)), {
            uri: path.relative(folder, model),
            maxIssues: 50,
        });
        const { numErrors, numWarnings, messages } = report.issues;
        for (const message of messages.filter((m) => m.severity <= 1))
            console.log(`${report.uri}: ${message.severity === 0 ? 'error' : 'warning'} ${message.code} ${message.pointer || ''} ${message.message}`);
        if (numErrors > 0) failed++;
        console.log(`${report.uri}: ${numErrors} errors, ${numWarnings} warnings`);
    }
    console.log(`${models.length - failed} of ${models.length} models valid`);
    process.exitCode = failed ? 1 : 0;
}

main().catch((error) => {
    console.error(error.message);
    process.exitCode = 1;
});
